#include "e2emain.h"
#include "e2esession.h"
#include "testwaits.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QLockFile>
#include <QMap>
#include <QProcess>
#include <QTest>

#include <algorithm>
#include <cmath>

// The main window's frame as a user meets it: the search panel's quote list from one
// search to the next, the undo keys wherever the focus was left, the read-only strip and
// the columns of the main screen at the window sizes of laptops.
class TestE2eWindow : public QObject
{
    Q_OBJECT

private slots:
    void eachSearchListsItsOwnQuotes_data();
    void eachSearchListsItsOwnQuotes();
    void undoKeysReachTheProjectAfterAMemo_data();
    void undoKeysReachTheProjectAfterAMemo();
    void readOnlyStripLeavesTheTabsReachable();
    void canvasKeepsItsWidthAtEveryWindowSize();
    void textColumnComesBackWhenTheWindowWidens();
};

namespace {

QString project(E2eSession &session, const QString &name)
{
    return session.documents() + '/' + name;
}

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A change written into the project file while the program is not running.
bool write(const QString &projectFile, const QString &statement)
{
    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"), {projectFile, statement});
    return sqlite.waitForFinished(TestWaits::generousMs) && sqlite.exitCode() == 0;
}

// Sentences of five words, the hit, five words: each is one quote of its own, since the
// filler between them is longer than the distance up to which hits share a quote.
const QStringList gardenQuotes{
        QStringLiteral("Every morning my aunt loves gardening before the tea is ready."),
        QStringLiteral("The man next door enjoys gardening with great care each day."),
        QStringLiteral("Our small town has public gardens that everyone can visit freely."),
        QStringLiteral("The school children planted two gardens in the empty lot behind."),
        QStringLiteral("People in the city find gardening calms their busy minds today."),
        QStringLiteral("She keeps a notebook about gardens and the birds there too.")};
const QStringList argueQuotes{
        QStringLiteral("My two brothers always loudly argue about football on Sunday evenings."),
        QStringLiteral("The neighbours at number seven argue over the hedge every week."),
        QStringLiteral("Her friend says they never argue with anyone at their work.")};
const QString debateQuote = QStringLiteral("The students held a lively debate on climate policy this term.");
const QString horticultureQuote =
        QStringLiteral("Her cousin studied advanced modern horticulture at college for three years.");
const QString fenceQuote = QStringLiteral("The farmer mended the old fence behind his barn last spring.");

QString searchText()
{
    const QStringList sentences{gardenQuotes[0], argueQuotes[0], gardenQuotes[1], debateQuote,
                                gardenQuotes[2], argueQuotes[1], fenceQuote, gardenQuotes[3], horticultureQuote,
                                gardenQuotes[4], argueQuotes[2], gardenQuotes[5]};
    return sentences.join(
            QStringLiteral(" Nothing else happened that afternoon and nobody said anything more about it. "));
}

// The button beside the source tabs that shows and hides the memos.
ShownItem memosToggle(E2eSession &session)
{
    const QList<ShownItem> buttons = session.find({{"className", "IconButton"}});
    const auto found = std::find_if(buttons.begin(), buttons.end(), [&session](const ShownItem &button) {
        return session.property(button, QStringLiteral("tooltip")).toString() == QLatin1String("Toggle Memos Panel");
    });
    return found == buttons.end() ? ShownItem() : *found;
}

// The switch of the search panel's row that reads the text.
ShownItem switchBeside(E2eSession &session, const ShownItem &panel, const QString &text)
{
    const ShownItem label = session.waitFor({{"text", text}, {"under", panel.handle}});
    for (const ShownItem &candidate : session.find({{"className", "Switch"}, {"under", panel.handle}})) {
        if (label.isValid() && qAbs(candidate.center().y() - label.center().y()) < label.box.height())
            return candidate;
    }
    return ShownItem();
}

// The texts of the quotes the results list shows, top to bottom.
QStringList shownQuotes(E2eSession &session)
{
    const ShownItem page = session.find({{"className", "SearchResultsPanel"}}).value(0);
    if (!page.isValid())
        return {QStringLiteral("<no results list>")};
    QList<ShownItem> views = session.find({{"className", "VelkaroTextEdit"}, {"under", page.handle}});
    std::sort(views.begin(), views.end(),
              [](const ShownItem &a, const ShownItem &b) { return a.box.top() < b.box.top(); });
    QStringList texts;
    for (const ShownItem &view : views)
        texts << session.plainText(view);
    return texts;
}

} // namespace

void TestE2eWindow::eachSearchListsItsOwnQuotes_data()
{
    QTest::addColumn<QString>("firstTerm");
    QTest::addColumn<QString>("firstSynonym");
    QTest::addColumn<QStringList>("firstQuotes");
    QTest::addColumn<QString>("secondTerm");
    QTest::addColumn<QString>("secondSynonym");
    QTest::addColumn<QStringList>("secondQuotes");
    // The second term typed and Enter pressed at once, before the panel looked its synonyms up.
    QTest::addColumn<bool>("quick");

    QStringList gardensWithHorticulture = gardenQuotes;
    gardensWithHorticulture.insert(4, horticultureQuote);
    QStringList arguesWithDebate = argueQuotes;
    arguesWithDebate.insert(1, debateQuote);
    QStringList arguesWithFence = argueQuotes;
    arguesWithFence.insert(2, fenceQuote);
    QTest::newRow("endings, fewer quotes") << "gardening" << QString() << gardenQuotes << "argue" << QString()
                                           << argueQuotes << false;
    QTest::newRow("endings, more quotes") << "argue" << QString() << argueQuotes << "gardening" << QString()
                                          << gardenQuotes << false;
    QTest::newRow("a synonym each") << "gardening" << "horticulture" << gardensWithHorticulture << "argue"
                                    << "debate" << arguesWithDebate << false;
    QTest::newRow("quick second search, more quotes") << "argue" << "fence" << arguesWithFence << "gardening"
                                                      << QString() << gardenQuotes << true;
    QTest::newRow("quick second search, fewer quotes") << "gardening" << "horticulture" << gardensWithHorticulture
                                                       << "argue" << QString() << argueQuotes << true;
}

// A search run after another shows its own quotes, not the items of the last one left
// showing the last one's text.
void TestE2eWindow::eachSearchListsItsOwnQuotes()
{
    QFETCH(QString, firstTerm);
    QFETCH(QString, firstSynonym);
    QFETCH(QStringList, firstQuotes);
    QFETCH(QString, secondTerm);
    QFETCH(QString, secondSynonym);
    QFETCH(QStringList, secondQuotes);
    QFETCH(bool, quick);

    E2eSession session(QStringLiteral("searchlist"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("search.bzx"));
    QVERIFY2(session.addSource(QStringLiteral("soon longer")).isValid(), qPrintable(session.error()));
    // The text goes in through the file: typed into the editor, it would take minutes.
    int exitCode = -1;
    QVERIFY(session.closeAndWait(&exitCode));
    QCOMPARE(exitCode, 0);
    QVERIFY(write(project(session, QStringLiteral("search.bzx")),
                  QStringLiteral("UPDATE tbl_question_answer SET answer = '%1'").arg(searchText())));
    QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
    QVERIFY(session.click(session.waitFor({{"objectName", "recentName"}, {"text", "search.bzx"}})));
    QVERIFY(session.clickText(QStringLiteral("Open Selected")));
    QVERIFY(session.waitForCentral(QStringLiteral("hasFileOpen"), true));
    QVERIFY(session.waitForNoDialog());
    QVERIFY2(session.waitFor({{"className", "VelkaroTextEdit"}, {"text", gardenQuotes.last()}, {"contains", true}}).isValid(),
             qPrintable(session.error()));
    QVERIFY(session.clickText(QStringLiteral("\u2315")));
    const ShownItem panel = session.waitFor({{"className", "SearchPanel"}});
    QVERIFY(session.waitForText(QStringLiteral("Search Results")).isValid());
    const ShownItem endings =
            switchBeside(session, panel, QStringLiteral("Include words with alternative endings (-ed, -ing, etc)."));
    QVERIFY(session.click(endings));
    QVERIFY(session.waitForProperty(endings, QStringLiteral("checked"), true));
    if (!firstSynonym.isEmpty() || !secondSynonym.isEmpty()) {
        const ShownItem synonyms = switchBeside(session, panel, QStringLiteral("Synonyms and similar expressions."));
        QVERIFY(session.click(synonyms));
        QVERIFY(session.waitForProperty(synonyms, QStringLiteral("checked"), true));
    }
    const ShownItem field = session.waitFor({{"className", "TextField"}, {"under", panel.handle}});
    const ShownItem count = session.waitForName(QStringLiteral("resultsCount"));

    const auto search = [&](const QString &term, const QString &synonym, const QStringList &expected) {
        if (!session.typeInto(session.refresh(field), term))
            return false;
        if (!synonym.isEmpty()) {
            // The panel looks the synonyms up once the typing has paused.
            const ShownItem word = session.waitFor({{"text", synonym}, {"under", panel.handle}});
            ShownItem toggle;
            for (const ShownItem &candidate : session.find({{"objectName", "synonymSwitch"}, {"under", panel.handle}})) {
                if (qAbs(candidate.center().y() - word.center().y()) < word.box.height())
                    toggle = candidate;
            }
            if (!session.click(toggle) || !session.waitForProperty(toggle, QStringLiteral("checked"), true))
                return false;
            if (!session.click(session.refresh(field)))
                return false;
        }
        return session.key(QStringLiteral("Return"))
                && session.waitForProperty(count, QStringLiteral("text"), QString::number(expected.size()));
    };

    QVERIFY2(search(firstTerm, firstSynonym, firstQuotes), qPrintable(session.error()));
    QTRY_COMPARE_WITH_TIMEOUT(shownQuotes(session), firstQuotes, TestWaits::generousMs);
    if (quick) {
        // Typed over the first word, the field never empty, and Enter within the pause after
        // which the panel looks the new word's synonyms up: the first word's synonym is still
        // ticked in the list.
        QVERIFY2(session.click(session.refresh(field)) && session.key(QStringLiteral("A"), {QStringLiteral("ctrl")})
                         && session.type(secondTerm) && session.key(QStringLiteral("Return")),
                 qPrintable(session.error()));
        QVERIFY2(session.waitForProperty(count, QStringLiteral("text"), QString::number(secondQuotes.size())),
                 qPrintable(session.error()));
    } else {
        QVERIFY2(search(secondTerm, secondSynonym, secondQuotes), qPrintable(session.error()));
    }
    QTRY_COMPARE_WITH_TIMEOUT(shownQuotes(session), secondQuotes, TestWaits::generousMs);
}

void TestE2eWindow::undoKeysReachTheProjectAfterAMemo_data()
{
    QTest::addColumn<bool>("hideMemos");
    QTest::newRow("the empty canvas clicked") << false;
    QTest::newRow("the memos hidden") << true;
}

// Once a memo's text had the keys, a click on the empty canvas, or hiding the memos, ends
// that: Ctrl+Z and Ctrl+Y undo and redo the project's last edit, not the memo's typing.
void TestE2eWindow::undoKeysReachTheProjectAfterAMemo()
{
    QFETCH(bool, hideMemos);
    E2eSession session(QStringLiteral("undokeys"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("undo.bzx"));
    const QString file = project(session, QStringLiteral("undo.bzx"));
    const ShownItem trust = session.addZelbi(QStringLiteral("Trust"));
    const ShownItem view = session.addSource(QStringLiteral("hello world"));
    QVERIFY2(trust.isValid() && view.isValid(), qPrintable(session.error()));

    const ShownItem toggle = memosToggle(session);
    QVERIFY(session.click(toggle));
    QVERIFY(session.waitForCentral(QStringLiteral("showMemosPanel"), true));
    QVERIFY(session.dragText(view, 0, 5, session.waitFor({{"className", "MemosBar"}}).center()));
    const ShownItem memo = session.waitFor({{"className", "MemoItem"}});
    const ShownItem editor = session.waitFor({{"className", "QQuickTextEdit"}, {"under", memo.handle}});
    QVERIFY(session.waitForProperty(editor, QStringLiteral("activeFocus"), true));
    QVERIFY(session.type(QStringLiteral("a note")));
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(file, QStringLiteral("SELECT content FROM tbl_memo")),
                              QStringLiteral("a note"), TestWaits::generousMs);

    // The last edit: "world" coded into Trust.
    const ShownItem text = session.waitFor({{"className", "VelkaroTextEdit"}, {"text", "hello world"}, {"contains", true}});
    QVERIFY(session.dragText(text, 6, 11, session.refresh(trust).center()));
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(file, QStringLiteral("SELECT start, length FROM tbl_highlight")),
                              QStringLiteral("6|5"), TestWaits::generousMs);

    // The memo made current by a click, then left.
    QVERIFY(session.click(session.refresh(memo)));
    QVERIFY(session.waitForProperty(editor, QStringLiteral("activeFocus"), true));
    if (hideMemos) {
        QVERIFY(session.click(session.refresh(toggle)));
        QVERIFY(session.waitForCentral(QStringLiteral("showMemosPanel"), false));
    } else {
        const ShownItem button = session.waitForName(QStringLiteral("newZelbiButton"));
        QVERIFY(session.clickAt(QPointF(button.box.left() - 120, button.box.bottom() + 400)));
    }

    QVERIFY(session.key(QStringLiteral("Z"), {QStringLiteral("ctrl")}));
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(file, QStringLiteral("SELECT COUNT(*) FROM tbl_highlight")),
                              QStringLiteral("0"), TestWaits::generousMs);
    QCOMPARE(E2eSession::sql(file, QStringLiteral("SELECT content FROM tbl_memo")), QStringLiteral("a note"));
    QVERIFY(session.key(QStringLiteral("Y"), {QStringLiteral("ctrl")}));
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(file, QStringLiteral("SELECT start, length FROM tbl_highlight")),
                              QStringLiteral("6|5"), TestWaits::generousMs);
    QCOMPARE(E2eSession::sql(file, QStringLiteral("SELECT content FROM tbl_memo")), QStringLiteral("a note"));
    // The note no longer has the keys.
    QVERIFY(!session.property(editor, QStringLiteral("activeFocus")).toBool());
}

// A project another window holds opens read-only with its strip; the strip takes its own
// room, so the tabs, the list toggle and "+" stay uncovered and answer clicks. The tabs
// come back in the order the project saved them, and the window writes nothing, not even
// a setting, nor tells of one it could not write.
void TestE2eWindow::readOnlyStripLeavesTheTabsReachable()
{
    E2eSession session(QStringLiteral("readonly"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("held.bzx"));
    for (const QString &text : {QStringLiteral("first source"), QStringLiteral("second source")})
        QVERIFY2(session.addSource(text).isValid(), qPrintable(session.error()));
    int exitCode = -1;
    QVERIFY(session.closeAndWait(&exitCode));
    QCOMPARE(exitCode, 0);
    const QString file = project(session, QStringLiteral("held.bzx"));
    // The newest source first, against the order of the list of all sources.
    QCOMPARE(E2eSession::sql(file, QStringLiteral("SELECT value FROM tbl_preference WHERE key='SourcesList.CurrentIds'")),
             QStringLiteral("[2,1]"));
    const QByteArray before = fileBytes(file);

    // Held by this test as a running program holds it.
    QLockFile lock(file + QStringLiteral(".lock"));
    QVERIFY(lock.tryLock(0));
    QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
    QVERIFY(session.click(session.waitFor({{"objectName", "recentName"}, {"text", "held.bzx"}})));
    QVERIFY(session.clickText(QStringLiteral("Open Selected")));
    const QJsonObject question = session.waitForDialog(QStringLiteral("message"), QStringLiteral("Project Already Open"));
    QVERIFY2(!question.isEmpty(), qPrintable(session.error()));
    QVERIFY(session.answer(question, {{"button", "Open"}}));
    QVERIFY(session.waitForCentral(QStringLiteral("hasFileOpen"), true));
    QVERIFY(session.waitForNoDialog());

    const ShownItem notice = session.waitForName(QStringLiteral("readOnlyNotice"));
    QVERIFY2(notice.isValid(), qPrintable(session.error()));
    const ShownItem tabBar = session.waitFor({{"className", "TabBar"}});
    QList<ShownItem> controls = session.find({{"className", "SourceTab"}, {"under", tabBar.handle}});
    QCOMPARE(controls.size(), 2);
    std::sort(controls.begin(), controls.end(),
              [](const ShownItem &a, const ShownItem &b) { return a.box.left() < b.box.left(); });
    QCOMPARE(session.property(controls[0], QStringLiteral("sourceId")).toInt(), 2);
    QCOMPARE(session.property(controls[1], QStringLiteral("sourceId")).toInt(), 1);
    QVERIFY(session.waitForCentral(QStringLiteral("currentSourceId"), 2));
    const ShownItem listToggle = session.find({{"text", QString(QChar(0x2630))}, {"under", tabBar.handle}}).value(0);
    const ShownItem plus = session.find({{"text", "+"}, {"under", tabBar.handle}}).value(0);
    QVERIFY(listToggle.isValid() && plus.isValid());
    controls << listToggle << plus;
    for (const ShownItem &control : qAsConst(controls))
        QVERIFY2(!control.box.intersects(notice.box),
                 qPrintable(QStringLiteral("%1 \"%2\" at y %3 lies under the strip reaching to y %4")
                                    .arg(control.className, control.text)
                                    .arg(control.box.top())
                                    .arg(notice.box.bottom())));

    // Each tab switches to its source by a click on its middle.
    for (const ShownItem &tab : session.find({{"className", "SourceTab"}, {"under", tabBar.handle}})) {
        const int sourceId = session.property(tab, QStringLiteral("sourceId")).toInt();
        QVERIFY(session.click(tab));
        QVERIFY2(session.waitForCentral(QStringLiteral("currentSourceId"), sourceId), qPrintable(session.error()));
    }
    QVERIFY(session.click(listToggle));
    QVERIFY(session.waitForText(QStringLiteral("All Sources")).isValid());
    QVERIFY(session.click(session.refresh(listToggle)));
    QVERIFY(session.waitUntilGone({{"text", "All Sources"}}));
    QVERIFY(session.click(session.refresh(plus)));
    QVERIFY2(session.waitForPopupEntry(QStringLiteral("New Blank Source")).isValid(), qPrintable(session.error()));

    for (const QJsonValue &dialog : session.openDialogs())
        QVERIFY2(dialog.toObject().value("title").toString() != QLatin1String("Setting Not Saved"),
                 "a setting the window never had to write is told as not saved");
    QCOMPARE(fileBytes(file), before);
    QVERIFY(session.key(QStringLiteral("Escape")));
    QVERIFY(session.closeAndWait(&exitCode));
    QCOMPARE(exitCode, 0);
    QCOMPARE(fileBytes(file), before);
    QFile log(ProgramRun::logPathUnder(session.folder()));
    QVERIFY(log.open(QIODevice::ReadOnly));
    const QByteArray logged = log.readAll();
    for (const char *line : {"readonly database", "could not be written"})
        QVERIFY2(!logged.contains(line), line);
}

// Two circles overlap when their centres are nearer than their radii together.
static bool overlap(const ShownItem &a, const ShownItem &b)
{
    const QPointF d = a.center() - b.center();
    return std::hypot(d.x(), d.y()) < (a.box.width() + b.box.width()) / 2;
}

// At 980 x 680, 1024 x 700 and 1280 x 800, with the memos shown and hidden: the canvas keeps
// its 540 px, the circles the program placed lie whole inside it and apart, the zelbi name
// field under the canvas stays, and the action bar's buttons stay in the window. The
// screenshots are kept with the test's artifacts.
void TestE2eWindow::canvasKeepsItsWidthAtEveryWindowSize()
{
    E2eSession session(QStringLiteral("layout"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("layout.bzx"));
    QVERIFY2(session.addSource(QStringLiteral("a source text to read beside the memos")).isValid(),
             qPrintable(session.error()));
    const QStringList titles{"Trust", "Doubt", "Work", "Family", "Money", "Health"};
    for (const QString &title : titles)
        QVERIFY2(session.addZelbi(title).isValid(), qPrintable(session.error()));
    const ShownItem toggle = memosToggle(session);
    QVERIFY(toggle.isValid());

    struct Size {
        int width;
        int height;
    };
    for (const Size size : {Size{1280, 800}, Size{1024, 700}, Size{980, 680}}) {
        QVERIFY2(session.resizeWindow(size.width, size.height), qPrintable(session.error()));
        QTRY_VERIFY_WITH_TIMEOUT(session.grab(QStringLiteral("window")).size() == QSize(size.width, size.height),
                                 30000);
        for (const bool memos : {false, true}) {
            if (session.central(QStringLiteral("showMemosPanel")).toBool() != memos) {
                QVERIFY(session.click(session.refresh(toggle)));
                QVERIFY(session.waitForCentral(QStringLiteral("showMemosPanel"), memos));
            }
            const QString name = QStringLiteral("%1x%2-memos-%3").arg(size.width).arg(size.height)
                                         .arg(memos ? QStringLiteral("shown") : QStringLiteral("hidden"));
            // The columns follow the window's size (the sources end at its right edge) and,
            // at once, the memos panel.
            QTRY_COMPARE_WITH_TIMEOUT(session.waitFor({{"className", "SourcePanel"}}).box.right(),
                                      qreal(size.width), 30000);
            const ShownItem canvas = session.waitFor({{"className", "CanvasColumn"}});
            QVERIFY2(canvas.box.width() >= 540, qPrintable(name + ": " + QString::number(canvas.box.width())));

            QList<ShownItem> circles;
            QTRY_COMPARE_WITH_TIMEOUT((circles = session.find({{"className", "CircleParentZelbi"}})).size(),
                                      titles.size(), 30000);
            // Where they come to rest after any move.
            QTRY_VERIFY_WITH_TIMEOUT([&] {
                const QList<ShownItem> now = session.find({{"className", "CircleParentZelbi"}});
                const bool still = now.size() == circles.size()
                        && std::equal(now.begin(), now.end(), circles.begin(),
                                      [](const ShownItem &a, const ShownItem &b) { return a.box == b.box; });
                circles = now;
                return still;
            }(), 30000);
            for (int i = 0; i < circles.size(); ++i) {
                QVERIFY2(canvas.box.contains(circles[i].box),
                         qPrintable(QStringLiteral("%1: a circle at %2,%3 (%4 wide) is cut by the canvas %5 to %6")
                                            .arg(name).arg(circles[i].box.x()).arg(circles[i].box.y())
                                            .arg(circles[i].box.width()).arg(canvas.box.left()).arg(canvas.box.right())));
                for (int j = i + 1; j < circles.size(); ++j)
                    QVERIFY2(!overlap(circles[i], circles[j]),
                             qPrintable(QStringLiteral("%1: circles at %2,%3 and %4,%5 overlap").arg(name)
                                                .arg(circles[i].center().x()).arg(circles[i].center().y())
                                                .arg(circles[j].center().x()).arg(circles[j].center().y())));
            }

            const ShownItem statusBar = session.waitFor({{"className", "StatusBar"}});
            const ShownItem nameField = session.find({{"className", "TextField"}, {"under", statusBar.handle}}).value(0);
            QVERIFY2(nameField.isValid() && canvas.box.contains(nameField.center()), qPrintable(name));

            QList<ShownItem> buttons = session.find({{"className", "VelkaroToolButton"}});
            std::sort(buttons.begin(), buttons.end(),
                      [](const ShownItem &a, const ShownItem &b) { return a.box.left() < b.box.left(); });
            QVERIFY(buttons.size() >= 10);
            for (int i = 0; i < buttons.size(); ++i) {
                QVERIFY2(QRectF(0, 0, size.width, size.height).contains(buttons[i].box), qPrintable(buttons[i].text));
                if (i > 0)
                    QVERIFY2(buttons[i - 1].box.right() <= buttons[i].box.left(),
                             qPrintable(buttons[i - 1].text + " runs into " + buttons[i].text));
            }
            QVERIFY(!session.grab(name).isNull());
        }
    }
    // The screenshots stay with the test's artifacts, to be looked at.
    const QString kept = E2eSession::artifactsFolder() + QStringLiteral("/layout/screenshots");
    QDir(kept).removeRecursively();
    QVERIFY(QDir().mkpath(kept));
    const QDir folder(session.folder());
    for (const QString &file : folder.entryList({QStringLiteral("*-memos-*.png")}, QDir::Files))
        QVERIFY(QFile::copy(folder.filePath(file), kept + '/' + file));
}

// A window narrowed to 1024 x 700 and 980 x 680 and widened to 1280 x 800 again gives the
// text back the width it had, with the memos shown or hidden and after the user dragged the
// splitter; the canvas keeps its 540 px on the way. One program start serves every case.
void TestE2eWindow::textColumnComesBackWhenTheWindowWidens()
{
    E2eSession session(QStringLiteral("columns"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("columns.bzx"));
    const QString sourceText = QStringLiteral("a source text to read while the window changes its size");
    QVERIFY2(session.addSource(sourceText).isValid(), qPrintable(session.error()));
    const ShownItem toggle = memosToggle(session);
    QVERIFY(toggle.isValid());
    const QJsonObject textQuery{{"className", "VelkaroTextEdit"}, {"text", sourceText}, {"contains", true}};

    // Resizes the window, waits until the sources end at its right edge and checks the canvas.
    const auto resize = [&](int width, int height, const QString &name) {
        if (!session.resizeWindow(width, height))
            return false;
        if (!QTest::qWaitFor([&] { return session.waitFor({{"className", "SourcePanel"}}).box.right() == width; },
                             TestWaits::generousMs)) {
            qWarning("%s: the sources do not end at the window's edge at %d x %d", qPrintable(name), width, height);
            return false;
        }
        const qreal canvas = session.waitFor({{"className", "CanvasColumn"}}).box.width();
        if (canvas < 540)
            qWarning("%s: the canvas is %g px wide at %d x %d", qPrintable(name), canvas, width, height);
        return canvas >= 540;
    };
    const auto textWidth = [&] { return session.waitFor(textQuery).box.width(); };
    const auto showMemos = [&](bool memos) {
        if (session.central(QStringLiteral("showMemosPanel")).toBool() == memos)
            return true;
        return session.click(session.refresh(toggle))
                && session.waitForCentral(QStringLiteral("showMemosPanel"), memos);
    };

    struct Case {
        const char *name;
        bool memos;
        // The memos shown or hidden at 980 x 680. Widened again, the window gives the text the
        // width an earlier case started with, with the memos so.
        bool memosWhenNarrow;
        // How far the user drags the splitter to the left at 1280 x 800 first (0: not at all).
        int drag;
    };
    // The text's width at 1280 x 800 before the splitter was dragged, by whether the memos show.
    QMap<bool, qreal> undragged;
    for (const Case &step : {Case{"memos-shown", true, true, 0}, Case{"memos-hidden", false, false, 0},
                             Case{"memos-shown-when-narrow", false, true, 0},
                             Case{"memos-hidden-when-narrow", true, false, 0},
                             Case{"dragged-memos-hidden", false, false, 150},
                             Case{"dragged-memos-shown", true, true, 0}}) {
        const QString name = QString::fromLatin1(step.name);
        QVERIFY2(resize(1280, 800, name), qPrintable(session.error()));
        QVERIFY2(showMemos(step.memos), qPrintable(session.error()));
        if (step.drag != 0) {
            const qreal before = textWidth();
            const ShownItem canvas = session.waitFor({{"className", "CanvasColumn"}});
            // The splitter's handle lies between the canvas and the sources.
            const QPointF handle(canvas.box.right() + 2, canvas.box.center().y());
            QVERIFY(session.drag(handle, handle - QPointF(step.drag, 0)));
            // The first of the drag's steps only starts it.
            QTRY_VERIFY2_WITH_TIMEOUT(textWidth() - before >= step.drag * 3 / 4,
                                      qPrintable(QStringLiteral("%1: the text is %2 px wide, was %3 px")
                                                         .arg(name).arg(textWidth()).arg(before)),
                                      TestWaits::generousMs);
        }
        // The memos panel's growth settles before the width is taken.
        qreal start = -1;
        QTRY_VERIFY_WITH_TIMEOUT([&] {
            const qreal now = textWidth();
            const bool still = now == start;
            start = now;
            return still;
        }(), TestWaits::generousMs);
        if (step.drag == 0 && !undragged.contains(step.memos))
            undragged.insert(step.memos, start);
        const qreal expected = step.memosWhenNarrow == step.memos ? start : undragged.value(step.memosWhenNarrow);
        QVERIFY(expected > 0);
        QVERIFY(session.grab(name + QStringLiteral("-1280x800-before")).width() == 1280);

        QVERIFY2(resize(1024, 700, name) && resize(980, 680, name), qPrintable(session.error()));
        QVERIFY2(showMemos(step.memosWhenNarrow), qPrintable(session.error()));
        const qreal narrowest = textWidth();
        QVERIFY2(session.grab(name + QStringLiteral("-980x680")).width() == 980, qPrintable(name));
        QVERIFY2(resize(1280, 800, name), qPrintable(session.error()));
        QTRY_VERIFY2_WITH_TIMEOUT(qAbs(textWidth() - expected) <= 3,
                                  qPrintable(QStringLiteral("%1: the text is %2 px wide, not %3 px (%4 px at 980 x 680)")
                                                     .arg(name).arg(textWidth()).arg(expected).arg(narrowest)),
                                  TestWaits::generousMs);
        QVERIFY(session.grab(name + QStringLiteral("-1280x800-after")).width() == 1280);
    }
    const QString kept = E2eSession::artifactsFolder() + QStringLiteral("/columns/screenshots");
    QDir(kept).removeRecursively();
    QVERIFY(QDir().mkpath(kept));
    const QDir folder(session.folder());
    for (const QString &file : folder.entryList({QStringLiteral("*-1280x800-*.png"), QStringLiteral("*-980x680.png")},
                                                QDir::Files))
        QVERIFY(QFile::copy(folder.filePath(file), kept + '/' + file));
}

VELKARO_E2E_MAIN(TestE2eWindow)
#include "tst_e2e_window.moc"
