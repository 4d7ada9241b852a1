#include "messagecapture.h"
#include "recordmetatypes.h"
#include "sourcehighlighter.h"
#include "testwaits.h"
#include "textviewhost.h"
#include "velkarotextedit.h"

#include <QLoggingCategory>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>

namespace {

using Highlights = QList<Highlight>;

const QString kOverlap = QStringLiteral("#375687/#ffffff");
const QString kYellow = QStringLiteral("#ffff00/#000000");
const QString kBlue = QStringLiteral("#0000ff/#ffffff");
const QString kLine = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789");

QString flags(const Highlights &highlights)
{
    QString text;
    for (const Highlight &highlight : highlights)
        text += highlight.overlapping() ? QLatin1Char('1') : QLatin1Char('0');
    return text;
}

} // namespace

class TestSourceHighlighter : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void paints_data();
    void paints();
    void currentHighlightIsPaintedLast();
    void delayedRequestsJoin();
    void selectionSurvivesARepaint_data();
    void selectionSurvivesARepaint();
    void addedAndRemovedHighlightsRepaintOnlyTheirBlocks();

private:
    // An editable view (its models stay passive) showing text, its highlighter enabled
    // with the highlights.
    SourceHighlighter *show(const QString &text, const Highlights &highlights);

    std::unique_ptr<TextViewHost> m_host;
    VelkaroTextEdit *m_view = nullptr;
};

void TestSourceHighlighter::initTestCase()
{
    registerRecordMetaTypes();
}

void TestSourceHighlighter::init()
{
    m_host = std::make_unique<TextViewHost>();
}

void TestSourceHighlighter::cleanup()
{
    m_view = nullptr;
    m_host.reset();
}

SourceHighlighter *TestSourceHighlighter::show(const QString &text, const Highlights &highlights)
{
    m_view = m_host->createView(false);
    if (!m_view)
        return nullptr;
    m_view->setAnswer(1, 1, text, 0, 0);
    SourceHighlighter *highlighter = m_view->highlighter();
    highlighter->setModel(highlights);
    highlighter->setEnabled(true);
    return highlighter;
}

void TestSourceHighlighter::paints_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Highlights>("highlights");
    QTest::addColumn<QStringList>("runs");
    QTest::addColumn<QString>("overlapping");

    const QColor yellow(255, 255, 0);
    const QColor blue(0, 0, 255);
    QTest::newRow("overlapping: one run in the overlap colour")
            << kLine << Highlights{codedSpan(1, 1, 0, 10, yellow), codedSpan(2, 2, 5, 15, blue)}
            << QStringList{"0-15 " + kOverlap} << "11";
    QTest::newRow("touching: own colours")
            << kLine << Highlights{codedSpan(1, 1, 0, 10, yellow), codedSpan(2, 2, 10, 20, blue)}
            << QStringList{"0-10 " + kYellow, "10-20 " + kBlue} << "00";
    QTest::newRow("nested chain: one run")
            << kLine
            << Highlights{codedSpan(1, 1, 0, 10, yellow), codedSpan(2, 2, 2, 4, blue), codedSpan(3, 1, 5, 8, blue)}
            << QStringList{"0-10 " + kOverlap} << "111";
    QTest::newRow("chain reaching further")
            << kLine
            << Highlights{codedSpan(1, 1, 0, 4, yellow), codedSpan(2, 2, 3, 8, blue), codedSpan(3, 1, 7, 12, blue),
                          codedSpan(4, 1, 20, 22, blue)}
            << QStringList{"0-12 " + kOverlap, "20-22 " + kBlue} << "1110";
    QTest::newRow("yellow gets black text") << kLine << Highlights{codedSpan(1, 1, 3, 6, yellow)}
                                            << QStringList{"3-6 " + kYellow} << "0";
    QTest::newRow("dark blue gets white text") << kLine << Highlights{codedSpan(1, 1, 3, 6, QColor(0, 0, 139))}
                                               << QStringList{"3-6 #00008b/#ffffff"} << "0";
    QTest::newRow("across lines, separators unpainted")
            << "abc\ndef\nghi" << Highlights{codedSpan(1, 1, 1, 9, yellow)}
            << QStringList{"1-3 " + kYellow, "4-7 " + kYellow, "8-9 " + kYellow} << "0";
    QTest::newRow("a long highlight reaches later blocks")
            << "abc\ndef\nghi\njkl" << Highlights{codedSpan(1, 1, 0, 14, yellow), codedSpan(2, 2, 5, 6, blue)}
            << QStringList{"0-3 " + kOverlap, "4-7 " + kOverlap, "8-11 " + kOverlap, "12-14 " + kOverlap}
            << "11";
}

void TestSourceHighlighter::paints()
{
    QFETCH(QString, text);
    QFETCH(Highlights, highlights);
    QFETCH(QStringList, runs);
    QFETCH(QString, overlapping);

    SourceHighlighter *highlighter = show(text, highlights);
    QVERIFY(highlighter);
    QCOMPARE(m_view->document()->toPlainText(), text);
    QCOMPARE(paintedRuns(m_view->document()), runs);
    // The flags are written into the records, so the model's copies see them too.
    QCOMPARE(flags(highlights), overlapping);
}

void TestSourceHighlighter::currentHighlightIsPaintedLast()
{
    SourceHighlighter *highlighter =
            show(kLine, {codedSpan(1, 1, 0, 10, QColor(255, 255, 0)), codedSpan(2, 2, 5, 15, QColor(0, 0, 255))});
    QVERIFY(highlighter);
    QSignalSpy changed(highlighter, &SourceHighlighter::currentHighlightChanged);

    m_view->setCurrentHighlight(2);
    QCOMPARE(m_view->currentHighlight(), 2);
    QCOMPARE(paintedRuns(m_view->document()), (QStringList{"0-5 " + kOverlap, "5-15 " + kBlue}));
    QCOMPARE(changed.count(), 1);

    highlighter->setCurrentHighlight(2);
    QCOMPARE(changed.count(), 0 + 1);

    highlighter->setCurrentHighlight(1);
    QCOMPARE(paintedRuns(m_view->document()), (QStringList{"0-10 " + kYellow, "10-15 " + kOverlap}));

    highlighter->setCurrentHighlight(0);
    QCOMPARE(changed.count(), 3);
    QCOMPARE(highlighter->currentHighlight(), -1);
    QCOMPARE(paintedRuns(m_view->document()), QStringList{"0-15 " + kOverlap});

    // An id the list does not hold clears it as well.
    highlighter->setCurrentHighlight(77);
    QCOMPARE(highlighter->currentHighlight(), -1);
}

void TestSourceHighlighter::delayedRequestsJoin()
{
    SourceHighlighter *highlighter = show(kLine, {codedSpan(1, 1, 0, 10)});
    QVERIFY(highlighter);
    QCoreApplication::processEvents();
    QLoggingCategory::setFilterRules(QStringLiteral("highlighter.debug=true"));
    MessageCapture capture;
    highlighter->requestDelayedRehighlight(0);
    highlighter->requestDelayedRehighlight(0);
    QTRY_COMPARE_WITH_TIMEOUT(capture.messages("highlighter").filter(QStringLiteral("REHIGHLIGHT: BEGIN")).size(), 1,
                              TestWaits::generousMs);
    // A second pass would come at once after the first.
    QTest::qWait(50);
    QLoggingCategory::setFilterRules(QString());
    QCOMPARE(capture.messages("highlighter").filter(QStringLiteral("REHIGHLIGHT: BEGIN")).size(), 1);
    QVERIFY(capture.contains(QStringLiteral("Rehighlight already pending. Ignoring.")));
}

void TestSourceHighlighter::selectionSurvivesARepaint_data()
{
    QTest::addColumn<int>("anchor");
    QTest::addColumn<int>("cursor");
    QTest::newRow("forwards") << 3 << 12;
    QTest::newRow("backwards") << 12 << 3;
}

void TestSourceHighlighter::selectionSurvivesARepaint()
{
    QFETCH(int, anchor);
    QFETCH(int, cursor);
    SourceHighlighter *highlighter = show(kLine, {codedSpan(1, 1, 0, 10)});
    QVERIFY(highlighter);
    m_view->select(anchor, cursor);
    highlighter->rehighlight();
    QCOMPARE(m_view->selectionStart(), qMin(anchor, cursor));
    QCOMPARE(m_view->selectionEnd(), qMax(anchor, cursor));
    QCOMPARE(m_view->cursorPosition(), cursor);
    QCOMPARE(paintedRuns(m_view->document()), QStringList{"0-10 " + kYellow});
}

void TestSourceHighlighter::addedAndRemovedHighlightsRepaintOnlyTheirBlocks()
{
    QStringList lines;
    for (int i = 0; i < 6; ++i)
        lines.append(QStringLiteral("line number %1").arg(i));
    SourceHighlighter *highlighter = show(lines.join(QLatin1Char('\n')), {codedSpan(1, 1, 0, 4)});
    QVERIFY(highlighter);
    QTextDocument *document = m_view->document();

    // A mark in every block that only reformatting the block takes away.
    QTextLayout::FormatRange mark;
    mark.start = 0;
    mark.length = 1;
    mark.format.setBackground(QColor(Qt::green));
    auto markAll = [&] {
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next())
            block.layout()->setFormats({mark});
    };
    auto markedBlocks = [&] {
        QList<int> marked;
        for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
            const auto formats = block.layout()->formats();
            if (formats.size() == 1 && formats.first().format.background().color() == QColor(Qt::green))
                marked.append(block.blockNumber());
        }
        return marked;
    };

    markAll();
    // Lines 2 and 3: from "number" in line 2 to "line" in line 3.
    const int from = document->findBlockByNumber(2).position() + 5;
    const int to = document->findBlockByNumber(3).position() + 4;
    const Highlight added = codedSpan(2, 2, from, to, QColor(0, 0, 255));
    highlighter->highlightAdded(added, qMakePair(from, to));
    QCOMPARE(markedBlocks(), (QList<int>{0, 1, 4, 5}));
    const int lineEnd = from - 5 + lines.at(2).length();
    QCOMPARE(paintedRuns(document).filter(kBlue),
             (QStringList{QStringLiteral("%1-%2 ").arg(from).arg(lineEnd) + kBlue,
                          QStringLiteral("%1-%2 ").arg(to - 4).arg(to) + kBlue}));
    QCOMPARE(highlighter->highlights().size(), 2);

    markAll();
    highlighter->highlightRemoved(added, qMakePair(from, to));
    QCOMPARE(markedBlocks(), (QList<int>{0, 1, 4, 5}));
    QCOMPARE(highlighter->highlights().size(), 1);

    // A highlight it does not hold repaints nothing.
    markAll();
    highlighter->highlightRemoved(codedSpan(9, 1, 0, 4), qMakePair(0, 4));
    QCOMPARE(markedBlocks(), (QList<int>{0, 1, 2, 3, 4, 5}));
}

QTEST_MAIN(TestSourceHighlighter)
#include "tst_sourcehighlighter.moc"
