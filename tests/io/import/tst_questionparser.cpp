#include "messagecapture.h"
#include "questionparser.h"

#include <QTest>

class TestQuestionParser : public QObject
{
    Q_OBJECT

private slots:
    void splitsAtTheMarkers_data();
    void splitsAtTheMarkers();
    void freeFlowLabelsTheWholeText_data();
    void freeFlowLabelsTheWholeText();
};

void TestQuestionParser::splitsAtTheMarkers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("questionMarker");
    QTest::addColumn<QStringList>("pairs");
    QTest::addColumn<QString>("logged");

    QTest::newRow("two pairs") << "Q: one A: first Q: two A: second" << "Q:"
                               << QStringList{"one", "first", "two", "second"} << QString();
    QTest::newRow("empty question") << "Q:  A: x" << "Q:" << QStringList{} << "Empty question!";
    QTest::newRow("last question without answer") << "Q: a A: b Q: c" << "Q:" << QStringList{"a", "b"}
                                                   << QString();
    QTest::newRow("case-sensitive") << "q: a A: b" << "Q:" << QStringList{} << "No question found!";
    QTest::newRow("second answer marker stays") << "Q: a A: b A: c" << "Q:" << QStringList{"a", "b A: c"}
                                                << QString();
    QTest::newRow("no answer") << "Q: a" << "Q:" << QStringList{} << "No answer found!";
    QTest::newRow("empty text") << "" << "Q:" << QStringList{} << "No question found - empty text!";
    QTest::newRow("empty marker") << "Q: a A: b" << "" << QStringList{} << "Question marker is empty!";
    QTest::newRow("empty answer") << "Q: a A:\nQ: b A: c" << "Q:" << QStringList{"a", "", "b", "c"} << QString();
}

void TestQuestionParser::splitsAtTheMarkers()
{
    QFETCH(QString, text);
    QFETCH(QString, questionMarker);
    QFETCH(QStringList, pairs);
    QFETCH(QString, logged);
    MessageCapture capture;
    const QVariantList result = QuestionParser::parse(text, questionMarker, QStringLiteral("A:"), false);
    QStringList flat;
    for (const QVariant &pair : result)
        flat << pair.toMap().value("question").toString() << pair.toMap().value("answer").toString();
    QCOMPARE(flat, pairs);
    if (!logged.isEmpty())
        QVERIFY2(capture.messages("fileImport").join('\n').contains(logged), qPrintable(capture.messages().join('\n')));
}

void TestQuestionParser::freeFlowLabelsTheWholeText_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("suffix");
    QTest::newRow("100 whole") << 100 << QString();
    QTest::newRow("101 cut") << 101 << QStringLiteral("...");
}

void TestQuestionParser::freeFlowLabelsTheWholeText()
{
    QFETCH(int, length);
    QFETCH(QString, suffix);
    const QString text = QString(length, QLatin1Char('x'));
    const QVariantList result = QuestionParser::parse(text, QString(), QString(), true);
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.first().toMap().value("question").toString(), text.left(100) + suffix);
    QCOMPARE(result.first().toMap().value("answer").toString(), text);
}

QTEST_MAIN(TestQuestionParser)
#include "tst_questionparser.moc"
