#include "answermarkup.h"
#include "highlightsmodel.h"
#include "memosmodel.h"
#include "questionanswer.h"
#include "recordmetatypes.h"
#include "searchmark.h"
#include "sourcehighlighter.h"
#include "testwaits.h"
#include "textviewhost.h"
#include "textviewproject.h"
#include "velkarotextedit.h"

#include <QImage>
#include <QPixmap>
#include <QQuickWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString kAnswer = QStringLiteral("We trusted them at first, then less.");
const QString kYellow = QStringLiteral("#ffff00/#000000");

QString wrap(const QString &content)
{
    return AnswerMarkup::wrapInPreWrapBody(content);
}

} // namespace

class TestVelkaroTextEdit : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void markup_data();
    void markup();
    void pictureAddressesAreNotFetched();
    void formatToggles_data();
    void formatToggles();
    void answerSetBeforeCompletionIsShown();
    void templateIsAddedOnce_data();
    void templateIsAddedOnce();
    void textOverTheLimitIsNotLaidOut();
    void answerPreloadedOnlyWhenEditable_data();
    void answerPreloadedOnlyWhenEditable();
    void sameAnswerAgainLoadsNothing();
    void readOnlyViewIgnoresOtherReports_data();
    void readOnlyViewIgnoresOtherReports();
    void rehighlightKeepsTheHighlights();
    void savedHighlightIsPaintedWhereItBelongs();
    void highlightsReachTheScreen();
    void typedKeysReachTheTextAndTheScreen();
    void searchHitsArePaintedInTheMarkColour();
    void searchMarkIsTextInStoredAnswers();
    void plainSourceIsShownAsItIs_data();
    void plainSourceIsShownAsItIs();

private:
    // A read-only view of answer (1, 1) that has reported it loaded.
    VelkaroTextEdit *loadedReadOnlyView();

    std::unique_ptr<TextViewHost> m_host;
    std::unique_ptr<TextViewProject> m_project;
};

void TestVelkaroTextEdit::initTestCase()
{
    registerRecordMetaTypes();
    qRegisterMetaType<QPair<int, int>>();
}

void TestVelkaroTextEdit::init()
{
    m_project = std::make_unique<TextViewProject>(wrap(kAnswer));
    QVERIFY(m_project->isReady());
    QVERIFY(TextViewProject::storeHighlight(1, 1, 3, 10));
    m_host = std::make_unique<TextViewHost>();
}

void TestVelkaroTextEdit::cleanup()
{
    m_host.reset();
    m_project.reset();
}

VelkaroTextEdit *TestVelkaroTextEdit::loadedReadOnlyView()
{
    VelkaroTextEdit *view = m_host->createView(true);
    if (!view)
        return nullptr;
    QSignalSpy loaded(view, &VelkaroTextEdit::answerLoaded);
    view->setAnswer(1, 1, wrap(kAnswer), 0, 0);
    if (!loaded.wait(TestWaits::generousMs))
        return nullptr;
    return view;
}

void TestVelkaroTextEdit::markup_data()
{
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("written");

    QTest::newRow("bold b") << "a<b>b</b>" << "ab" << "a<b>b</b>";
    QTest::newRow("bold, italic, underlined") << "<b><i><u>x</u></i></b>" << "x" << "<b><i><u>x</u></i></b>";
    QTest::newRow("bold then italic") << "<b>x</b><i>y</i>" << "xy" << "<b>x</b><i>y</i>";
    QTest::newRow("two lines") << "a\nb" << "a\nb" << "a\nb";
    QTest::newRow("less-than") << "a<b" << "a<b" << "a<b";
    QTest::newRow("ampersand") << "x & y" << "x & y" << "x & y";
    QTest::newRow("entity") << "&amp;" << "&amp;" << "&amp;";
    QTest::newRow("picture") << "<img src=\"http://127.0.0.1:9/x.png\">" << "<img src=\"http://127.0.0.1:9/x.png\">"
                             << "<img src=\"http://127.0.0.1:9/x.png\">";
    QTest::newRow("tags in another order") << "<i><b>x</b></i>" << "x" << "<b><i>x</i></b>";
    QTest::newRow("stray closing tag") << "a</b>b" << "ab" << "ab";
}

void TestVelkaroTextEdit::markup()
{
    QFETCH(QString, content);
    QFETCH(QString, shown);
    QFETCH(QString, written);

    VelkaroTextEdit *view = m_host->createView(false);
    QVERIFY(view);
    view->setAnswer(1, 1, content, 0, 0);
    QCOMPARE(view->document()->toPlainText(), shown);
    QCOMPARE(view->convertDocToHtml(), wrap(written));
    QCOMPARE(view->length(), shown.length());

    // The shown text is the record's text with its tags taken out, position by position.
    QuestionAnswer record;
    record.setAnswer(wrap(content));
    QString stripped = record.answer();
    const QuestionAnswer::TagMap &tags = record.tagMap();
    for (auto tag = tags.cend(); tag != tags.cbegin();) {
        --tag;
        stripped.remove(tag.key(), tag.value().length());
    }
    // What follows the shown text is the template's line break before its closing tag.
    QCOMPARE(stripped, shown + QLatin1Char('\n'));
    for (int position = 0; position < shown.length(); ++position)
        QCOMPARE(record.answer().at(record.plainToStoredOffset(position, true)), shown.at(position));
}

void TestVelkaroTextEdit::pictureAddressesAreNotFetched()
{
    QTcpServer server;
    QVERIFY(server.listen(QHostAddress::LocalHost));
    const QString picture = QStringLiteral("<img src=\"http://127.0.0.1:%1/x.png\">").arg(server.serverPort());
    VelkaroTextEdit *view = m_host->createView(true);
    QVERIFY(view);
    view->setAnswer(1, 1, picture, 0, 0);
    QVERIFY(QTest::qWaitForWindowExposed(m_host->window()));
    QVERIFY(!server.waitForNewConnection(300));
    QCOMPARE(view->document()->toPlainText(), picture);
}

void TestVelkaroTextEdit::formatToggles_data()
{
    QTest::addColumn<QString>("format");
    QTest::addColumn<QString>("content");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");
    QTest::addColumn<QString>("written");

    QTest::newRow("bold, empty range") << "b" << "ab<b>cd</b>" << 3 << 3 << "ab<b>cd</b>";
    QTest::newRow("bold, all bold") << "b" << "ab<b>cd</b>" << 2 << 4 << "abcd";
    QTest::newRow("bold, part bold") << "b" << "ab<b>cd</b>" << 1 << 4 << "a<b>bcd</b>";
    QTest::newRow("bold, none bold") << "b" << "abcd" << 0 << 2 << "<b>ab</b>cd";
    QTest::newRow("italic, all italic") << "i" << "<i>abcd</i>" << 1 << 3 << "<i>a</i>bc<i>d</i>";
    QTest::newRow("italic, part italic") << "i" << "a<i>b</i>cd" << 0 << 2 << "<i>ab</i>cd";
    QTest::newRow("underline, all underlined") << "u" << "a<u>bc</u>" << 1 << 3 << "abc";
    QTest::newRow("underline, across a line break") << "u" << "ab\ncd" << 1 << 4 << "a<u>b</u>\n<u>c</u>d";
}

void TestVelkaroTextEdit::formatToggles()
{
    QFETCH(QString, format);
    QFETCH(QString, content);
    QFETCH(int, start);
    QFETCH(int, end);
    QFETCH(QString, written);

    VelkaroTextEdit *view = m_host->createView(false);
    QVERIFY(view);
    view->setAnswer(1, 1, content, 0, 0);
    view->select(0, 1);
    QTextDocument *document = view->document();
    QVERIFY(!document->isUndoAvailable());
    QSignalSpy changes(document, &QTextDocument::contentsChange);

    if (format == QLatin1String("b"))
        view->setBold(start, end);
    else if (format == QLatin1String("i"))
        view->setItalic(start, end);
    else
        view->setUnderline(start, end);

    QCOMPARE(view->convertDocToHtml(), wrap(written));
    QCOMPARE(document->isUndoAvailable(), start != end);
    // No character changes, so no change reports a different count.
    for (const QList<QVariant> &change : qAsConst(changes))
        QCOMPARE(change.at(1).toInt(), change.at(2).toInt());
    // The view's own selection stays.
    QCOMPARE(view->selectionStart(), 0);
    QCOMPARE(view->selectionEnd(), 1);

    // One step of the document's own undo takes all of it back.
    if (start != end) {
        document->undo();
        QCOMPARE(view->convertDocToHtml(), wrap(content));
        QVERIFY(!document->isUndoAvailable());
    }
}

void TestVelkaroTextEdit::answerSetBeforeCompletionIsShown()
{
    // Completing the item writes its text property into the document; the answer must
    // outlast that.
    VelkaroTextEdit *view = m_host->createView(false, [](VelkaroTextEdit *incomplete) {
        incomplete->setAnswer(1, 1, QStringLiteral("a<b"), 0, 0);
    });
    QVERIFY(view);
    QCOMPARE(view->document()->toPlainText(), QStringLiteral("a<b"));
    QCOMPARE(view->sourceId(), 1);
}

void TestVelkaroTextEdit::templateIsAddedOnce_data()
{
    QTest::addColumn<QString>("answer");
    QTest::newRow("without prefix and suffix") << kAnswer;
    QTest::newRow("with both") << wrap(kAnswer);
    QTest::newRow("with the prefix only") << QuestionAnswer::bodyPrefix() + kAnswer;
}

void TestVelkaroTextEdit::templateIsAddedOnce()
{
    QFETCH(QString, answer);
    VelkaroTextEdit *view = m_host->createView(false);
    QVERIFY(view);
    view->setAnswer(1, 1, answer, 0, 0);
    QCOMPARE(view->document()->toPlainText(), kAnswer);
    QCOMPARE(view->convertDocToHtml(), wrap(kAnswer));
}

// A text longer than any import takes would stop the window for minutes: the view shows
// nothing rather than lay it out (the source panel puts a notice in its place); the tags
// do not count, and the next answer shows as usual.
void TestVelkaroTextEdit::textOverTheLimitIsNotLaidOut()
{
    VelkaroTextEdit *view = m_host->createView(true);
    QVERIFY(view);
    const QString overLimit = QStringLiteral("<b>") + QString(QuestionAnswer::maximumShownLength + 1, QLatin1Char('a'))
            + QStringLiteral("</b>");
    view->setAnswer(1, 1, overLimit, 0, 0);
    QCOMPARE(view->length(), 0);
    view->setAnswer(1, 1, kAnswer, 0, 0);
    QCOMPARE(view->document()->toPlainText(), kAnswer);
}

void TestVelkaroTextEdit::answerPreloadedOnlyWhenEditable_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::newRow("editable") << false;
    QTest::newRow("read-only") << true;
}

void TestVelkaroTextEdit::answerPreloadedOnlyWhenEditable()
{
    QFETCH(bool, readOnly);
    VelkaroTextEdit *view = m_host->createView(readOnly);
    QVERIFY(view);
    QSignalSpy preloaded(view, &VelkaroTextEdit::answerPreloaded);
    QSignalSpy sourceChanged(view, &VelkaroTextEdit::sourceIdChanged);
    view->setAnswer(1, 1, kAnswer, 0, 0);
    QCOMPARE(preloaded.count(), readOnly ? 0 : 1);
    QCOMPARE(sourceChanged.count(), 1);
    QCOMPARE(view->sourceId(), 1);
    QCOMPARE(view->questionId(), 1);
}

void TestVelkaroTextEdit::sameAnswerAgainLoadsNothing()
{
    VelkaroTextEdit *view = loadedReadOnlyView();
    QVERIFY(view);
    QSignalSpy loaded(view, &VelkaroTextEdit::answerLoaded);
    QSignalSpy changes(view->document(), &QTextDocument::contentsChange);
    QSignalSpy highlightsReported(view->highlights(), &HighlightsModel::modelReady);
    QSignalSpy memosReported(view->memos(), &MemosModel::modelReady);

    // As stored, and as the view writes it back: both are what it shows.
    view->setAnswer(1, 1, wrap(kAnswer), 0, 0);
    view->setAnswer(1, 1, kAnswer, 0, 0);
    QCOMPARE(loaded.count(), 2);
    QVERIFY(view->highlighter()->isEnabled());
    QTest::qWait(100);
    QCOMPARE(highlightsReported.count(), 0);
    QCOMPARE(memosReported.count(), 0);
    // Repaints only: no change of the text.
    for (const QList<QVariant> &change : qAsConst(changes))
        QCOMPARE(change.at(1).toInt(), change.at(2).toInt());
    QCOMPARE(loaded.count(), 2);
}

void TestVelkaroTextEdit::readOnlyViewIgnoresOtherReports_data()
{
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<int>("sourceId");
    QTest::addColumn<int>("questionId");
    QTest::addColumn<int>("offset");
    QTest::addColumn<int>("lengthChange");
    QTest::addColumn<bool>("accepted");

    QTest::newRow("its own") << true << 1 << 1 << 0 << 0 << true;
    QTest::newRow("another source") << true << 2 << 1 << 0 << 0 << false;
    QTest::newRow("another question") << true << 1 << 2 << 0 << 0 << false;
    QTest::newRow("another offset") << true << 1 << 1 << 5 << 0 << false;
    QTest::newRow("another length") << true << 1 << 1 << 0 << -3 << false;
    QTest::newRow("editable takes any") << false << 2 << 2 << 5 << 0 << true;
}

void TestVelkaroTextEdit::readOnlyViewIgnoresOtherReports()
{
    QFETCH(bool, readOnly);
    QFETCH(int, sourceId);
    QFETCH(int, questionId);
    QFETCH(int, offset);
    QFETCH(int, lengthChange);
    QFETCH(bool, accepted);

    VelkaroTextEdit *view = m_host->createView(readOnly);
    QVERIFY(view);
    view->setAnswer(1, 1, kAnswer, 0, 0);
    QSignalSpy loaded(view, &VelkaroTextEdit::answerLoaded);
    // Before the view's own reports arrive.
    view->memosReady(sourceId, questionId, offset, view->length() + lengthChange);
    view->highlightsReady(sourceId, questionId, offset, view->length() + lengthChange);
    QCOMPARE(view->highlighter()->isEnabled(), accepted);
    QCOMPARE(loaded.count(), accepted ? 1 : 0);
}

void TestVelkaroTextEdit::rehighlightKeepsTheHighlights()
{
    VelkaroTextEdit *view = loadedReadOnlyView();
    QVERIFY(view);
    QTRY_COMPARE_WITH_TIMEOUT(paintedRuns(view->document()), QStringList{"3-10 " + kYellow}, TestWaits::generousMs);
    view->rehighlight();
    QCOMPARE(view->highlighter()->highlights().size(), 1);
    QCOMPARE(view->highlighter()->sourceId(), 1);
    QCOMPARE(view->highlighter()->questionId(), 1);
    QCOMPARE(paintedRuns(view->document()), QStringList{"3-10 " + kYellow});
}

void TestVelkaroTextEdit::savedHighlightIsPaintedWhereItBelongs()
{
    VelkaroTextEdit *view = loadedReadOnlyView();
    QVERIFY(view);
    m_project->manager()->addHighlight(SpanProjectFixture::highlight({2, 16, 18}));
    QCOMPARE(paintedRuns(view->document()),
             (QStringList{"3-10 " + kYellow, QStringLiteral("16-18 #0000ff/#ffffff")}));
    QCOMPARE(view->highlights()->rowCount(), 2);
}

namespace {
// The pixels of the window's next frame that have the colour, as a screenshot sees them
// (the window's own grab needs a GPU).
// The window as the screen shows it, after a frame has been asked for.
QImage shownFrame(QQuickWindow *window)
{
    window->requestUpdate();
    QTest::qWait(20);
    return window->screen()->grabWindow(window->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

int pixelsOf(QQuickWindow *window, const QColor &color)
{
    const QImage frame = shownFrame(window);
    int count = 0;
    for (int y = 0; y < frame.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(frame.constScanLine(y));
        for (int x = 0; x < frame.width(); ++x)
            count += qRgb(qRed(line[x]), qGreen(line[x]), qBlue(line[x])) == color.rgb() ? 1 : 0;
    }
    return count;
}
} // namespace

// The screen follows the highlighter: a loaded answer shows its coded span, a coding
// added later appears, and another answer without codings shows none of them.
void TestVelkaroTextEdit::highlightsReachTheScreen()
{
    VelkaroTextEdit *view = loadedReadOnlyView();
    QVERIFY(view);
    QWindow *window = m_host->window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(m_host->window(), Qt::yellow) > 0, TestWaits::generousMs);
    QCOMPARE(pixelsOf(m_host->window(), Qt::blue), 0);

    m_project->manager()->addHighlight(SpanProjectFixture::highlight({2, 16, 18}));
    QTRY_VERIFY_WITH_TIMEOUT(pixelsOf(m_host->window(), Qt::blue) > 0, TestWaits::generousMs);

    QSignalSpy loaded(view, &VelkaroTextEdit::answerLoaded);
    view->setAnswer(1, 2, wrap(QStringLiteral("Nothing coded here at all.")), 0, 0);
    QVERIFY(loaded.wait(TestWaits::generousMs));
    QTRY_COMPARE_WITH_TIMEOUT(pixelsOf(m_host->window(), Qt::yellow), 0, TestWaits::generousMs);
    QCOMPARE(pixelsOf(m_host->window(), Qt::blue), 0);
}

void TestVelkaroTextEdit::typedKeysReachTheTextAndTheScreen()
{
    // The view handles a change of its text itself (without Qt's redrawing of every block):
    // what is typed must still reach the text property, its signal and the screen.
    VelkaroTextEdit *view = m_host->createView(false);
    QVERIFY(view);
    QSignalSpy preloaded(view, &VelkaroTextEdit::answerPreloaded);
    view->setAnswer(1, 1, wrap(kAnswer + QStringLiteral("\nA second line.")), 0, 0);
    QVERIFY(preloaded.count() > 0 || preloaded.wait(TestWaits::generousMs));
    QQuickWindow *window = m_host->window();
    window->show();
    QVERIFY(QTest::qWaitForWindowExposed(window));
    view->forceActiveFocus();
    view->setCursorPosition(0);
    QVERIFY(view->property("text").toString().contains(QStringLiteral("trusted")));
    const QImage before = shownFrame(window);

    QSignalSpy changed(view, &QQuickTextEdit::textChanged);
    QTest::keyClick(window, 'Z');
    QTest::keyClick(window, 'q');
    QCOMPARE(view->document()->toPlainText(), QStringLiteral("Zq") + kAnswer + QStringLiteral("\nA second line."));
    QCOMPARE(changed.count(), 2);
    QVERIFY(view->property("text").toString().contains(QStringLiteral("Zq") + kAnswer));
    QTRY_VERIFY_WITH_TIMEOUT(shownFrame(window) != before, TestWaits::generousMs);
}

namespace {
// The answer with its words "trust" and "them" marked as a search marks its hits.
QString markedExcerpt()
{
    QString excerpt = kAnswer;
    excerpt.replace(QStringLiteral("them"), SearchMark::opening() + QStringLiteral("them") + SearchMark::closing());
    excerpt.replace(QStringLiteral("trust"), SearchMark::opening() + QStringLiteral("trust") + SearchMark::closing());
    return excerpt;
}

QTextCharFormat formatAt(QTextDocument *document, int position)
{
    QTextCursor cursor(document);
    cursor.setPosition(position + 1);
    return cursor.charFormat();
}
} // namespace

// Search results show each hit in the mark's colour, bold and underlined, also inside a
// coded span, whose background stays; the text around a hit keeps the span's colours.
void TestVelkaroTextEdit::searchHitsArePaintedInTheMarkColour()
{
    VelkaroTextEdit *view = m_host->createView(true, [](VelkaroTextEdit *created) {
        created->setShowsSearchMarks(true);
    });
    QVERIFY(view);
    QSignalSpy loaded(view, &VelkaroTextEdit::answerLoaded);
    view->setAnswer(1, 1, markedExcerpt(), 0, 0);
    QVERIFY(loaded.wait(TestWaits::generousMs));

    QCOMPARE(view->document()->toPlainText(), kAnswer);
    const QString orange = QColor(QStringLiteral("orange")).name();
    QCOMPARE(SearchMark::color().name(), orange);
    // "them", outside every coded span.
    const int them = kAnswer.indexOf(QStringLiteral("them"));
    for (int position : {3, 7, them, them + 3}) {
        const QTextCharFormat format = formatAt(view->document(), position);
        QCOMPARE(format.foreground().color().name(), orange);
        QCOMPARE(format.fontWeight(), int(QFont::Bold));
        QVERIFY(format.fontUnderline());
    }
    QCOMPARE(formatAt(view->document(), 9).foreground().style(), Qt::NoBrush);
    QCOMPARE(formatAt(view->document(), 9).fontWeight(), int(QFont::Normal));
    // The coded span over "trusted" (3 to 10): the hit "trust" keeps its colour on the
    // span's background, "ed" takes the span's text colour.
    const QStringList painted{QStringLiteral("3-8 #ffff00/") + orange, QStringLiteral("8-10 ") + kYellow};
    QTRY_COMPARE_WITH_TIMEOUT(paintedRuns(view->document()), painted, TestWaits::generousMs);
    view->rehighlight();
    QCOMPARE(paintedRuns(view->document()), painted);
}

// A stored answer never holds the mark: there, the same characters are the user's text.
void TestVelkaroTextEdit::searchMarkIsTextInStoredAnswers()
{
    VelkaroTextEdit *view = m_host->createView(true);
    QVERIFY(view);
    view->setAnswer(1, 1, markedExcerpt(), 0, 0);
    QVERIFY(view->document()->toPlainText().contains(QStringLiteral("<font color=\"orange\">them</font>")));
    QCOMPARE(formatAt(view->document(), 0).foreground().style(), Qt::NoBrush);
}

void TestVelkaroTextEdit::plainSourceIsShownAsItIs_data()
{
    QTest::addColumn<QString>("text");

    QTest::newRow("subtitle italics") << "<i>Hello</i> she said. CODED WORDS here.";
    QTest::newRow("tag named in the text") << "Use <b> for bold, then </b>. CODED WORDS here.";
    QTest::newRow("body-like words") << "Her <body temperature> rose. CODED WORDS here.";
    QTest::newRow("the markup's own prefix") << AnswerMarkup::wrapInPreWrapBody("<u>CODED WORDS</u> here.");
}

// A plain source, as earlier builds stored it inside the plain-text body, keeps every
// character it was imported with, and a coding made on some words is painted on those
// words, in a view and after the text is edited and saved (in today's form).
void TestVelkaroTextEdit::plainSourceIsShownAsItIs()
{
    QFETCH(QString, text);
    const QString stored = QuestionAnswer::plainTextPrefix() + text + QStringLiteral("\n</body>");
    QVERIFY(stored != text);
    m_host.reset();
    m_project.reset();
    m_project = std::make_unique<TextViewProject>(stored);
    QVERIFY(m_project->isReady());
    const int start = text.indexOf(QStringLiteral("CODED WORDS"));
    const int end = start + 11;
    QVERIFY(TextViewProject::storeHighlight(1, 1, start, end));
    m_host = std::make_unique<TextViewHost>();

    VelkaroTextEdit *view = m_host->createView(true);
    QVERIFY(view);
    QSignalSpy loaded(view, &VelkaroTextEdit::answerLoaded);
    view->setAnswer(1, 1, stored, 0, 0);
    QVERIFY(loaded.wait(30000));
    QCOMPARE(view->document()->toPlainText(), text);
    QCOMPARE(view->length(), text.length());
    QCOMPARE(paintedRuns(view->document()), QStringList{QStringLiteral("%1-%2 ").arg(start).arg(end) + kYellow});

    // The record counts the same text, so every list and export cuts the coded words.
    QuestionAnswer record;
    record.setAnswer(stored);
    QCOMPARE(record.shownLength(), text.length());
    QCOMPARE(record.answer().mid(record.plainToStoredOffset(start, true), end - start), QStringLiteral("CODED WORDS"));

    // A search result's excerpt of it, cut past the stored prefix and marked: only the mark
    // is markup.
    VelkaroTextEdit *results = m_host->createView(true, [](VelkaroTextEdit *created) {
        created->setShowsSearchMarks(true);
    });
    QVERIFY(results);
    const int from = QuestionAnswer::plainTextPrefix().length();
    const QString excerpt = stored.mid(from, start) + SearchMark::opening() + QStringLiteral("CODED WORDS")
            + SearchMark::closing() + stored.mid(from + end, 3);
    QSignalSpy resultLoaded(results, &VelkaroTextEdit::answerLoaded);
    results->setAnswer(1, 1, excerpt, from, 0);
    QVERIFY(resultLoaded.wait(30000));
    QCOMPARE(results->document()->toPlainText(), text.left(end + 3));
    QCOMPARE(formatAt(results->document(), start).fontWeight(), int(QFont::Bold));
    QCOMPARE(formatAt(results->document(), 0).fontWeight(), int(QFont::Normal));

    // An edited plain source is written back so that its characters stay text.
    QTextCursor cursor(view->document());
    cursor.movePosition(QTextCursor::End);
    cursor.insertText(QStringLiteral(" More."));
    QCOMPARE(AnswerMarkup::storedForm(view->document()), QuestionAnswer::storedPlainText(text + " More."));
}

QTEST_MAIN(TestVelkaroTextEdit)
#include "tst_velkarotextedit.moc"
