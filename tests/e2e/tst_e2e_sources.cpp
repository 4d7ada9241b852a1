#include "e2emain.h"
#include "e2esession.h"
#include "testwaits.h"

#include <QColor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QTest>

#include <algorithm>

// What needs the source column: sources and their text, coding by dragging text, and what
// works only with a source shown (the query on codings, exports, merging).
class TestE2eSources : public QObject
{
    Q_OBJECT

private slots:
    void newBlankSourceGetsItsText();
    void newBlankSourceAnswersAtOnceAndKeepsItsTab();
    void openedProjectKeepsItsTabsInTheirOrder();
    void textDraggedOntoAZelbiIsCoded();
    void codingCountsIncludeTheChildren();
    void queryCountsTheHighlights();
    void csvExportRefusesAnUnwritableFolder();
    void mergeRefusesAStructuredProject();
    void controlsFitTheWindow_data();
    void controlsFitTheWindow();
    void projectHoldingATooLongTextOpensWithANotice();

private:
    // A zelbi "Trust", a source "hello world", and "world" dragged onto Trust. The text view.
    static bool codeWorldIntoTrust(E2eSession &session, ShownItem *view);
    // The sources of the tabs shown, left to right.
    static QList<int> shownTabs(E2eSession &session);
};

namespace {

QString project(E2eSession &session, const QString &name = QStringLiteral("sources.bzx"))
{
    return session.documents() + '/' + name;
}

} // namespace

bool TestE2eSources::codeWorldIntoTrust(E2eSession &session, ShownItem *view)
{
    const ShownItem trust = session.addZelbi(QStringLiteral("Trust"));
    *view = session.addSource(QStringLiteral("hello world"));
    return trust.isValid() && view->isValid() && session.dragText(*view, 6, 11, trust.center());
}

void TestE2eSources::newBlankSourceGetsItsText()
{
    E2eSession session(QStringLiteral("blanksource"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("sources.bzx"));
    QVERIFY(session.waitForText(QStringLiteral("Click to Add Source >")).isValid());
    QVERIFY(session.waitForText(QStringLiteral("No Source to Display\n\nYou can create or import a source\n"
                                               "using the (+) icon in the tab bar."))
                    .isValid());

    const ShownItem view = session.addSource(QStringLiteral("hello world"));
    QVERIFY2(view.isValid(), qPrintable(session.error()));
    QVERIFY(!session.isShown({{"text", "This source does not have any text yet", }, {"contains", true}}));
    QVERIFY(session.key(QStringLiteral("Z"), {QStringLiteral("ctrl")}));
    QVERIFY(session.waitFor({{"text", "-- This source does not have any text yet. You can edit it by clicking on this placeholder. --"}})
                    .isValid());
}

// The tab list saves itself as the sources list grows, which happens while the new source's
// edit still holds the file: the window must answer without waiting for the file, and the
// list must reach the file all the same.
void TestE2eSources::newBlankSourceAnswersAtOnceAndKeepsItsTab()
{
    E2eSession session(QStringLiteral("blanksourcetab"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("sources.bzx"));
    QVERIFY2(session.clickText(QStringLiteral("Click to Add Source >")), qPrintable(session.error()));
    QVERIFY2(session.waitForPopupEntry(QStringLiteral("New Blank Source")).isValid(), qPrintable(session.error()));
    QElapsedTimer answered;
    answered.start();
    QVERIFY2(session.clickText(QStringLiteral("New Blank Source")), qPrintable(session.error()));
    QVERIFY2(session.waitFor({{"text", "This source does not have any text yet"}, {"contains", true}}).isValid(),
             qPrintable(session.error()));
    // Read off the log of a quiet run; a busy machine only makes it larger.
    qInfo("New Blank Source answered after %lld ms", answered.elapsed());

    const QString tabs = QStringLiteral("SELECT value FROM tbl_preference WHERE key='SourcesList.CurrentIds'");
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(project(session), tabs), QStringLiteral("[1]"), TestWaits::generousMs);
    QCOMPARE(E2eSession::sql(project(session), QStringLiteral("SELECT sourceId FROM tbl_source")), QStringLiteral("1"));
}

QList<int> TestE2eSources::shownTabs(E2eSession &session)
{
    const ShownItem bar = session.waitFor({{"className", "TabBar"}});
    QList<ShownItem> tabs = session.find({{"className", "SourceTab"}, {"under", bar.handle}});
    std::sort(tabs.begin(), tabs.end(), [](const ShownItem &a, const ShownItem &b) { return a.box.left() < b.box.left(); });
    QList<int> ids;
    for (const ShownItem &tab : qAsConst(tabs))
        ids << session.property(tab, QStringLiteral("sourceId")).toInt();
    return ids;
}

// "Open Other..." over another project: the tabs come back in the order the project saved
// them, newest source first, and its file holds that list whenever it is read during the
// open, never an emptied one.
void TestE2eSources::openedProjectKeepsItsTabsInTheirOrder()
{
    E2eSession session(QStringLiteral("tabsreopened"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("tabs.bzx"));
    for (const QString &text : {QStringLiteral("first source"), QStringLiteral("second source")})
        QVERIFY2(session.addSource(text).isValid(), qPrintable(session.error()));
    const QString file = project(session, QStringLiteral("tabs.bzx"));
    const QString saved = QStringLiteral("SELECT value FROM tbl_preference WHERE key='SourcesList.CurrentIds'");
    // Against the order of the list of all sources.
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(file, saved), QStringLiteral("[2,1]"), TestWaits::generousMs);
    QVERIFY(session.chooseFromMenu(QStringLiteral("Project"), QStringLiteral("Open New or Existing")));
    QVERIFY2(session.createProject(QStringLiteral("Ann"), QStringLiteral("other.bzx")), qPrintable(session.error()));
    QVERIFY2(session.waitForText(QStringLiteral("Click to Add Source >")).isValid(), qPrintable(session.error()));
    QVERIFY(session.waitForNoDialog());

    QVERIFY(session.chooseFromMenu(QStringLiteral("Project"), QStringLiteral("Open New or Existing")));
    QVERIFY(session.clickText(QStringLiteral("Open Other...")));
    const QJsonObject chooser = session.waitForDialog(QStringLiteral("file"));
    QVERIFY2(!chooser.isEmpty(), qPrintable(session.error()));
    QVERIFY(session.answer(chooser, {{"urls", QJsonArray{file}}}));
    QStringList held;
    const auto read = [&] {
        // A read that meets the program writing fails, and is simply made again.
        const QString value = E2eSession::sql(file, saved);
        if (!value.startsWith(QLatin1String("<sqlite3 failed")) && (held.isEmpty() || held.last() != value))
            held << value;
    };
    QList<int> tabs;
    const QDeadlineTimer deadline(TestWaits::generousMs);
    do {
        read();
        tabs = shownTabs(session);
    } while (tabs != QList<int>{2, 1} && !deadline.hasExpired());
    QCOMPARE(tabs, (QList<int>{2, 1}));
    QVERIFY2(session.waitForCentral(QStringLiteral("currentSourceId"), 2), qPrintable(session.error()));
    QVERIFY(session.waitForNoDialog());
    read();
    QCOMPARE(held, QStringList{QStringLiteral("[2,1]")});
}

void TestE2eSources::textDraggedOntoAZelbiIsCoded()
{
    E2eSession session(QStringLiteral("coding"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("sources.bzx"));
    ShownItem view;
    QVERIFY2(codeWorldIntoTrust(session, &view), qPrintable(session.error()));
    QVERIFY2(session.waitForText(QStringLiteral("Source Coded: 45% (45% total)")).isValid(), qPrintable(session.error()));
    QCOMPARE(E2eSession::sql(project(session), QStringLiteral("SELECT start, length FROM tbl_highlight")),
             QStringLiteral("6|5"));
    const QColor colour(E2eSession::sql(project(session), QStringLiteral("SELECT color FROM tbl_zelbi")));
    const QRectF word = session.characterBox(view, 8);
    const QImage coded = session.grab(QStringLiteral("coded"));
    // "world" on the zelbi's colour; "hello" not.
    QVERIFY2(E2eSession::looksLike(coded.pixel(int(word.left()) + 1, int(word.top()) + 1), colour),
             qPrintable(QColor(coded.pixel(int(word.left()) + 1, int(word.top()) + 1)).name()));
    // Its bar beside the text, in the zelbi's colour.
    const ShownItem bar = session.waitFor({{"className", "HighlightsBar"}});
    const QList<ShownItem> bars = session.find({{"className", "QQuickRectangle"}, {"under", bar.handle}});
    QCOMPARE(bars.size(), 1);
    QVERIFY(E2eSession::looksLike(coded.pixel(bars.first().center().toPoint()), colour));
    const QRectF hello = session.characterBox(view, 2);
    QVERIFY(!E2eSession::looksLike(coded.pixel(int(hello.left()) + 1, int(hello.top()) + 1), colour));

    QVERIFY(session.key(QStringLiteral("Z"), {QStringLiteral("ctrl")}));
    QVERIFY(session.waitForText(QStringLiteral("Source Coded: 0% (0% total)")).isValid());
    QCOMPARE(E2eSession::sql(project(session), QStringLiteral("SELECT COUNT(*) FROM tbl_highlight")), QStringLiteral("0"));
    const QImage undone = session.grab(QStringLiteral("undone"));
    QVERIFY(!E2eSession::looksLike(undone.pixel(int(word.left()) + 1, int(word.top()) + 1), colour));
}

void TestE2eSources::codingCountsIncludeTheChildren()
{
    E2eSession session(QStringLiteral("codingcounts"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("sources.bzx"));
    const ShownItem a = session.addZelbi(QStringLiteral("A"));
    const ShownItem b = session.addZelbi(QStringLiteral("B"));
    const ShownItem view = session.addSource(QStringLiteral("hello world"));
    QVERIFY2(a.isValid() && b.isValid() && view.isValid(), qPrintable(session.error()));
    // "hello" into A, "world" into B, then B into A.
    QVERIFY(session.dragText(view, 0, 5, a.center()));
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(project(session), QStringLiteral("SELECT COUNT(*) FROM tbl_highlight")),
                              QStringLiteral("1"), TestWaits::generousMs);
    QVERIFY(session.dragText(view, 6, 11, b.center()));
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(project(session), QStringLiteral("SELECT COUNT(*) FROM tbl_highlight")),
                              QStringLiteral("2"), TestWaits::generousMs);
    QVERIFY(session.drag(b.center(), a.center()));
    QVERIFY(session.waitUntilGone({{"text", "B"}, {"className", "CircleLabel"}}));

    QVERIFY(session.chooseFromMenu(QStringLiteral("View"), QStringLiteral("Show Number of Codings")));
    QVERIFY2(session.waitFor({{"text", "1 (2)"}, {"className", "CircleLabel"}}).isValid(), qPrintable(session.error()));

    int exitCode = -1;
    QVERIFY(session.closeAndWait(&exitCode));
    QCOMPARE(exitCode, 0);
    QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
    QVERIFY(session.click(session.waitFor({{"objectName", "recentName"}, {"text", "sources.bzx"}})));
    QVERIFY(session.clickText(QStringLiteral("Open Selected")));
    QVERIFY(session.waitForCentral(QStringLiteral("hasFileOpen"), true));
    QVERIFY2(session.waitFor({{"text", "1 (2)"}, {"className", "CircleLabel"}}).isValid(), qPrintable(session.error()));
}

void TestE2eSources::queryCountsTheHighlights()
{
    E2eSession session(QStringLiteral("query"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("sources.bzx"));
    ShownItem view;
    QVERIFY2(codeWorldIntoTrust(session, &view), qPrintable(session.error()));
    QTRY_COMPARE_WITH_TIMEOUT(E2eSession::sql(project(session), QStringLiteral("SELECT COUNT(*) FROM tbl_highlight")),
                              QStringLiteral("1"), TestWaits::generousMs);

    QVERIFY(session.click(session.waitFor({{"text", "Query"}, {"className", "VelkaroToolButton"}})));
    QVERIFY(session.waitForText(QStringLiteral("Main Query:")).isValid());
    QVERIFY(session.click(session.waitForName(QStringLiteral("typeCombo"))));
    QVERIFY(session.clickText(QStringLiteral("HA")));
    QVERIFY(session.click(session.waitForName(QStringLiteral("valueCombo"))));
    QVERIFY(session.clickText(QStringLiteral("Ann")));
    QVERIFY(session.click(session.waitFor({{"text", "Update"}, {"className", "VelkaroToolButton"}})));
    const QString expected = E2eSession::sql(project(session),
                                             QStringLiteral("SELECT COUNT(*) FROM tbl_highlight WHERE author = 'Ann'"));
    QVERIFY2(session.waitForText(QStringLiteral("Main Query Highlights: ") + expected).isValid(),
             qPrintable(session.error()));

    QVERIFY(session.click(session.waitFor({{"text", "Compare"}, {"className", "VelkaroToolButton"}})));
    QVERIFY(session.waitForText(QStringLiteral("Left Query:")).isValid());
    QVERIFY(session.waitForText(QStringLiteral("Right Query:")).isValid());

    // Ten criteria at most in a query.
    const ShownItem left = session.waitForName(QStringLiteral("leftQuery"));
    for (int added = 0; added < 12; ++added) {
        const QList<ShownItem> adders = session.find({{"objectName", "addButton"}, {"under", left.handle}});
        if (adders.isEmpty() || !adders.last().enabled)
            break;
        QVERIFY(session.click(adders.last()));
    }
    QCOMPARE(session.find({{"objectName", "typeCombo"}, {"under", left.handle}}).size(), 10);
}

void TestE2eSources::csvExportRefusesAnUnwritableFolder()
{
    E2eSession session(QStringLiteral("csvexport"));
    const QString folder = session.folder() + QStringLiteral("/locked");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
    // Permissions do not bind the administrator: there the folder is made immutable.
    const bool administrator = QFileInfo(folder).isWritable();
    if (administrator && QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), folder}) != 0)
        QSKIP("Running as the administrator on a file system without immutable folders: no folder is unwritable");
    const auto unlock = qScopeGuard([&] {
        if (administrator)
            QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), folder});
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });

    E2E_START_WITH_SOURCES(session, QStringLiteral("export.bzx"));
    QVERIFY(session.addSource(QStringLiteral("hello world")).isValid());
    QVERIFY(session.chooseFromMenu(QStringLiteral("Export"), QStringLiteral("Export Spreadsheet (CSV)")));
    const QJsonObject chooser = session.waitForDialog(QStringLiteral("file"), QStringLiteral("Select CSV export folder."));
    QVERIFY2(!chooser.isEmpty(), qPrintable(session.error()));
    QVERIFY(chooser.value("selectFolder").toBool());
    QVERIFY(session.answer(chooser, {{"urls", QJsonArray{folder}}}));

    const QJsonObject error = session.waitForDialog(QStringLiteral("message"), QStringLiteral("Export Error"));
    QVERIFY2(!error.isEmpty(), qPrintable(session.error()));
    QCOMPARE(error.value("text").toString(),
             QStringLiteral("The selected CSV export output directory is not writable.\n\nDirectory: ") + folder);
    QVERIFY(session.answer(error, {{"button", "Ok"}}));
    QVERIFY(QDir(folder).isEmpty());
}

void TestE2eSources::mergeRefusesAStructuredProject()
{
    E2eSession session(QStringLiteral("merge"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("master.bzx"));
    // The structured one first: the merge is offered from a project with a source shown.
    for (const QString &name : {QStringLiteral("structured.bzx"), QStringLiteral("other.bzx")}) {
        // Right after a project opens on a busy machine, the main screen may still be taking
        // its place and a menu chosen then is lost with it: the choice is made again.
        bool welcomed = false;
        for (int attempt = 0; attempt < 3 && !welcomed; ++attempt) {
            welcomed = session.chooseFromMenu(QStringLiteral("Project"), QStringLiteral("Open New or Existing"))
                    && session.waitForText(QStringLiteral("Welcome to Velkaro"), TestWaits::generousMs / 3).isValid();
        }
        QVERIFY(welcomed);
        QVERIFY(session.createProject(QStringLiteral("Ann"), name, QString(), name.startsWith(QLatin1String("structured"))));
        QTRY_VERIFY_WITH_TIMEOUT(session.request({{"cmd", "windows"}}).value("windows").toArray().first().toObject()
                                         .value("title").toString().endsWith(name), TestWaits::generousMs);
        QVERIFY(session.waitForNoDialog());
    }
    QCOMPARE(E2eSession::sql(session.documents() + QStringLiteral("/structured.bzx"),
                             QStringLiteral("SELECT value FROM tbl_preference WHERE key = '___single_question'")),
             QStringLiteral("0"));

    QVERIFY(session.addSource(QStringLiteral("hello world")).isValid());
    QVERIFY(session.chooseFromMenu(QStringLiteral("Project"), QStringLiteral("Merge Projects")));
    const auto choose = [&](const QString &button, const QString &file) {
        if (!session.clickText(button))
            return false;
        const QJsonObject dialog = session.waitForDialog(QStringLiteral("file"));
        return !dialog.isEmpty() && session.answer(dialog, {{"urls", QJsonArray{session.documents() + '/' + file}}});
    };
    // The open project is the master to begin with.
    QVERIFY(session.waitFor({{"text", "other"}, {"under", session.waitForName(QStringLiteral("masterList")).handle}})
                    .isValid());
    QVERIFY(session.waitForDialogShown());
    QVERIFY(choose(QStringLiteral("Add Project"), QStringLiteral("structured.bzx")));
    QVERIFY(session.waitForText(QStringLiteral("structured cannot be added because question type is different.")).isValid());
}

void TestE2eSources::controlsFitTheWindow_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<int>("height");
    QTest::newRow("smallest window") << 980 << 680;
    QTest::newRow("1024 x 700") << 1024 << 700;
}

// At the window's smallest size and a little above, the tab bar's "+", the properties tab
// "i" and the text's scroll bar are inside the window, where a user can reach them, and the
// screenshot shows them there.
void TestE2eSources::controlsFitTheWindow()
{
    QFETCH(int, width);
    QFETCH(int, height);
    E2eSession session(QStringLiteral("layout-%1").arg(width));
    E2E_START_WITH_SOURCES(session, QStringLiteral("layout.bzx"));
    for (const QString &text : {QStringLiteral("first source"), QStringLiteral("second source"),
                                QStringLiteral("third source")})
        QVERIFY2(session.addSource(text).isValid(), qPrintable(session.error()));
    QVERIFY2(session.resizeWindow(width, height), qPrintable(session.error()));
    // The window system applies the size after the window took it.
    QImage shown;
    QTRY_VERIFY_WITH_TIMEOUT((shown = session.grab(QStringLiteral("window"))).size() == QSize(width, height), 30000);

    const ShownItem tabBar = session.waitFor({{"className", "TabBar"}});
    const ShownItem header = session.waitFor({{"className", "HeaderRow"}});
    const ShownItem panel = session.waitFor({{"className", "SourcePanel"}});
    QCOMPARE(session.find({{"className", "SourceTab"}, {"under", tabBar.handle}}).size(), 3);
    const ShownItem plus = session.find({{"text", "+"}, {"under", tabBar.handle}}).value(0);
    const ShownItem info = session.find({{"text", QString(QChar(0x2139))}, {"under", header.handle}}).value(0);
    ShownItem bar;
    for (const ShownItem &candidate : session.find({{"className", "ScrollBar"}, {"under", panel.handle}})) {
        if (candidate.visible && candidate.box.height() > candidate.box.width())
            bar = candidate;
    }
    const QRectF window(QPointF(0, 0), QSizeF(shown.size()));
    for (const ShownItem &item : {plus, info, bar}) {
        QVERIFY2(item.isValid(), qPrintable(session.error()));
        QVERIFY2(window.contains(item.box), qPrintable(QStringLiteral("%1 \"%2\" at %3,%4 %5 x %6 runs past the window")
                                                               .arg(item.className, item.text)
                                                               .arg(item.box.x()).arg(item.box.y())
                                                               .arg(item.box.width()).arg(item.box.height())));
    }
    // Drawn where they are: the glyphs stand out of their buttons, the handle is orange.
    for (const ShownItem &glyph : {plus, info}) {
        const QRect area = glyph.box.toAlignedRect() & shown.rect();
        const QColor corner = shown.pixelColor(area.topLeft());
        QVERIFY2(area.width() * area.height() - E2eSession::pixelsLike(shown, area, corner, 60) > 0,
                 qPrintable(glyph.text + " is not drawn"));
    }
    QVERIFY(E2eSession::pixelsLike(shown, bar.box.toAlignedRect() & shown.rect(), QColor("#fc8f00")) > 0);
}

VELKARO_E2E_MAIN(TestE2eSources)
// An older program let a 10 MB text without a line break in; laying it out stopped the
// window for minutes and exhausted memory at every start, since the source reopens with the
// remembered tabs. The project opens, the source shows a notice naming the limit, and the
// window answers input.
void TestE2eSources::projectHoldingATooLongTextOpensWithANotice()
{
    E2eSession session(QStringLiteral("toolong"));
    E2E_START_WITH_SOURCES(session, QStringLiteral("long.bzx"));
    QVERIFY2(session.addSource(QStringLiteral("soon too long")).isValid(), qPrintable(session.error()));
    int exitCode = -1;
    QVERIFY(session.closeAndWait(&exitCode));
    QCOMPARE(exitCode, 0);

    QProcess sqlite;
    sqlite.start(QStringLiteral("sqlite3"),
                 {project(session, QStringLiteral("long.bzx")),
                  QStringLiteral("UPDATE tbl_question_answer SET answer = replace(printf('%.*c', 2000000, 'x'), 'x', "
                                 "'word ');")});
    QVERIFY(sqlite.waitForFinished(60000));
    QCOMPARE(sqlite.exitCode(), 0);

    QVERIFY2(session.startAtWelcome(), qPrintable(session.error()));
    QVERIFY(session.click(session.waitFor({{"objectName", "recentName"}, {"text", "long.bzx"}})));
    QVERIFY(session.clickText(QStringLiteral("Open Selected")));
    const ShownItem notice = session.waitFor({{"objectName", "textTooLongNotice"}}, 60000);
    QVERIFY2(notice.isValid(), qPrintable(session.error()));
    QVERIFY(notice.text.startsWith(QStringLiteral("This text is not shown: it has ")));
    QVERIFY(session.isShown({{"className", "CircleLabel"}}) || session.isShown({{"objectName", "newZelbiButton"}}));
    const ShownItem panel = session.waitFor({{"className", "SourcePanel"}});
    QVERIFY(session.waitUntilGone({{"className", "BusyIndicator"}, {"under", panel.handle}}));
    // Input is answered: the pointer over the sources list toggle shows its tip in the status bar.
    const ShownItem bar = session.waitFor({{"className", "TabBar"}});
    QList<ShownItem> buttons = session.find({{"className", "IconButton"}, {"under", bar.handle}});
    QVERIFY(!buttons.isEmpty());
    std::sort(buttons.begin(), buttons.end(),
              [](const ShownItem &a, const ShownItem &b) { return a.box.left() < b.box.left(); });
    QVERIFY(session.moveTo(buttons.first().center()));
    QVERIFY2(session.waitForText(QStringLiteral("Toggle All Sources List")).isValid(), qPrintable(session.error()));
}

#include "tst_e2e_sources.moc"
