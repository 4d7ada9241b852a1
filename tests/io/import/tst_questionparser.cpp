#include "answermarkup.h"
#include "answermarkuploader.h"
#include "messagecapture.h"
#include "questionanswer.h"
#include "questionparser.h"

#include <QTest>

using Kind = QuestionParser::TextKind;

namespace {
// Question, answer, question, answer...
QStringList flattened(const QVariantList &pairs)
{
    QStringList flat;
    for (const QVariant &pair : pairs)
        flat << pair.toMap().value("question").toString() << pair.toMap().value("answer").toString();
    return flat;
}
} // namespace

class TestQuestionParser : public QObject
{
    Q_OBJECT

private slots:
    void splitsAtTheMarkers_data();
    void splitsAtTheMarkers();
    void freeFlowLabelsTheWholeText_data();
    void freeFlowLabelsTheWholeText();
    void freeFlowPlainTextKeepsTagLikeCharacters();
    void formattedMarkersLeaveNoStrayTags_data();
    void formattedMarkersLeaveNoStrayTags();
    void markersAreFoundInTheShownText_data();
    void markersAreFoundInTheShownText();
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
    // A plain text's tag-like characters are text: the answer is stored so that they stay so.
    const auto plain = [](const char *text) { return QuestionAnswer::storedPlainText(QString::fromUtf8(text)); };
    QTest::newRow("plain text with tag-like characters")
            << "Q: <i>Subtitles</i> A: <i>Hello</i> Q: b A: use <b> for bold Q: c A: her <body temperature>" << "Q:"
            << QStringList{"<i>Subtitles</i>", plain("<i>Hello</i>"), "b", plain("use <b> for bold"), "c",
                           plain("her <body temperature>")}
            << QString();
}

void TestQuestionParser::splitsAtTheMarkers()
{
    QFETCH(QString, text);
    QFETCH(QString, questionMarker);
    QFETCH(QStringList, pairs);
    QFETCH(QString, logged);
    MessageCapture capture;
    const QVariantList result = QuestionParser::parse(text, questionMarker, QStringLiteral("A:"), false, Kind::PlainText);
    QCOMPARE(flattened(result), pairs);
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
    const QVariantList result = QuestionParser::parse(text, QString(), QString(), true, Kind::PlainText);
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.first().toMap().value("question").toString(), text.left(100) + suffix);
    QCOMPARE(result.first().toMap().value("answer").toString(), text);
}

void TestQuestionParser::freeFlowPlainTextKeepsTagLikeCharacters()
{
    const QString text = QStringLiteral("<i>Hello</i>, she said.");
    const QVariantList result = QuestionParser::parse(text, QString(), QString(), true, Kind::PlainText);
    QCOMPARE(result.size(), 1);
    QCOMPARE(result.first().toMap().value("question").toString(), text);
    QCOMPARE(result.first().toMap().value("answer").toString(), QuestionAnswer::storedPlainText(text));
    // A text file that happens to start as a stored form is text all the same.
    const QVariantList literal =
            QuestionParser::parse(QuestionAnswer::storedPlainText(text), QString(), QString(), true, Kind::PlainText);
    QCOMPARE(literal.first().toMap().value("answer").toString(),
             QuestionAnswer::storedPlainText(QuestionAnswer::storedPlainText(text)));
    // Read again, as the RTF and Word readers give a text that holds such characters.
    const QVariantList again = QuestionParser::parse(QuestionAnswer::storedPlainText(text), QString(), QString(), true,
                                                       Kind::StoredMarkup);
    QCOMPARE(again.first().toMap().value("question").toString(), text);
    QCOMPARE(again.first().toMap().value("answer").toString(), QuestionAnswer::storedPlainText(text));
}

void TestQuestionParser::formattedMarkersLeaveNoStrayTags_data()
{
    // The content of a document's stored markup; answers come back as stored markup of their own.
    QTest::addColumn<QString>("content");
    QTest::addColumn<QStringList>("pairs");

    const auto stored = [](const QString &answer) { return AnswerMarkup::wrapInPreWrapBody(answer); };
    QTest::newRow("bold markers") << "<b>Q:</b> How are you?\n\n<b>A:</b> I am <b>very</b> fine.\n\n"
                                     "<b>Q:</b> Why?\n\n<b>A:</b> Because.\n\n"
                                  << QStringList{"How are you?", stored("I am <b>very</b> fine."), "Why?",
                                                 stored("Because.")};
    QTest::newRow("marker inside a formatted run")
            << "<i>Q: one A: first <u>Q: two</u></i> A: second"
            << QStringList{"one", stored("<i>first</i>"), "two", stored("second")};
    QTest::newRow("formatting that goes on after the marker")
            << "Q: one A: <b>first\nstill bold</b> plain" << QStringList{"one", stored("<b>first\nstill bold</b> plain")};
    QTest::newRow("question of tags only") << "Q: <b> </b> A: x Q: two A: y" << QStringList{"two", stored("y")};
    QTest::newRow("answer of tags only") << "Q: one A: <b></b>" << QStringList{"one", ""};
}

void TestQuestionParser::formattedMarkersLeaveNoStrayTags()
{
    QFETCH(QString, content);
    QFETCH(QStringList, pairs);
    const QVariantList result = QuestionParser::parse(AnswerMarkup::wrapInPreWrapBody(content), QStringLiteral("Q:"),
                                                      QStringLiteral("A:"), false, Kind::StoredMarkup);
    QCOMPARE(flattened(result), pairs);
}

void TestQuestionParser::markersAreFoundInTheShownText_data()
{
    // The content of a document's stored markup, the markers, and the pairs: each answer's
    // stored markup and the text it shows.
    QTest::addColumn<QString>("content");
    QTest::addColumn<QString>("questionMarker");
    QTest::addColumn<QString>("answerMarker");
    QTest::addColumn<QStringList>("pairs");

    const auto stored = [](const QString &answer) { return AnswerMarkup::wrapInPreWrapBody(answer); };
    QTest::newRow("answer marker with formatting inside")
            << "Q: one abc<b>de</b>fg<b>hi</b> first Q: two abcdefghi <u>second</u>" << "Q:" << "abcdefghi"
            << QStringList{"one", stored("first"), "two", stored("<u>second</u>")};
    QTest::newRow("both markers cut by formats") << "<b>Q</b>: one <i>A</i><b>:</b> x<b>y</b>z" << "Q:" << "A:"
                                                 << QStringList{"one", stored("x<b>y</b>z")};
    QTest::newRow("bold begun before the answer marker") << "Q: Claims? <b>A: /Claims</b>" << "Q:" << "A:"
                                                         << QStringList{"Claims?", stored("<b>/Claims</b>")};
    QTest::newRow("every format open across both markers")
            << "Q: one A: <b><i><u>x Q: two A: y</u></i></b> z" << "Q:" << "A:"
            << QStringList{"one", stored("<b><i><u>x</u></i></b>"), "two", stored("<b><i><u>y</u></i></b> z")};
    QTest::newRow("closing tags out of order") << "<b><u>Q: one A: loud</b></u> quiet" << "Q:" << "A:"
                                               << QStringList{"one", stored("<b><u>loud</b></u> quiet")};
    QTest::newRow("closing tags out of order at the cut")
            << "<b><u>Q: one A: loud</b></u> Q: two A: <i>x</i>" << "Q:" << "A:"
            << QStringList{"one", stored("<b><u>loud</b></u>"), "two", stored("<i>x</i>")};
    QTest::newRow("bold opened twice stays bold") << "Q: one <b><b>A: x</b> y</b>" << "Q:" << "A:"
                                                  << QStringList{"one", stored("<b><b>x</b> y</b>")};
    QTest::newRow("closing tag with nothing open") << "Q: one A: x</b> y" << "Q:" << "A:"
                                                   << QStringList{"one", stored("x y")};
    QTest::newRow("formatted white space around the answer")
            << "Q: one A:<b>  x  </b>Q: two A: y" << "Q:" << "A:"
            << QStringList{"one", stored("<b>x</b>"), "two", stored("y")};
    // A "<" kept from starting a tag stays kept, at the cut too.
    QTest::newRow("tag-like text in the answer")
            << "Q: one A: <b>a <</b><b>i> c</b> x <<u></u>b> Q: two A: y <" << "Q:" << "A:"
            << QStringList{"one", stored("<b>a <</b><b>i> c</b> x <<u></u>b>"), "two", stored("y <")};
    QTest::newRow("answer ends at a kept <") << "Q: one A: <b>x <</b><b>Q: two A: y</b>" << "Q:" << "A:"
                                             << QStringList{"one", stored("<b>x <</b>"), "two", stored("<b>y</b>")};
    QTest::newRow("body tags show nothing") << "Q: one A: x<body class=\"c\">y</body> <bo <b" << "Q:" << "A:"
                                            << QStringList{"one", stored("xy <bo <b")};
    QTest::newRow("kept body tags") << "Q: one A: <<u></u>body> <b><</b><b>/body></b>" << "Q:" << "A:"
                                    << QStringList{"one", stored("<<u></u>body> <b><</b><b>/body></b>")};
    QTest::newRow("tag-like marker") << "<<u></u>b> one A: x" << "<b>" << "A:" << QStringList{"one", stored("x")};
    QTest::newRow("marker of the whole text") << "<b>Q: one A:</b>" << "Q:" << "A:" << QStringList{"one", ""};
}

void TestQuestionParser::markersAreFoundInTheShownText()
{
    QFETCH(QString, content);
    QFETCH(QString, questionMarker);
    QFETCH(QString, answerMarker);
    QFETCH(QStringList, pairs);
    const QVariantList result = QuestionParser::parse(AnswerMarkup::wrapInPreWrapBody(content), questionMarker,
                                                      answerMarker, false, Kind::StoredMarkup);
    QCOMPARE(flattened(result), pairs);

    // The same text without its formatting, as the clipboard gives it, splits at the same places.
    const QString shown = AnswerMarkupLoader::shownText(AnswerMarkup::wrapInPreWrapBody(content));
    const QVariantList plain = QuestionParser::parse(shown, questionMarker, answerMarker, false, Kind::PlainText);
    QCOMPARE(plain.size(), result.size());
    for (int i = 0; i < result.size(); ++i) {
        const QVariantMap formatted = result.at(i).toMap();
        const QVariantMap unformatted = plain.at(i).toMap();
        QCOMPARE(unformatted.value("question"), formatted.value("question"));
        QCOMPARE(AnswerMarkupLoader::shownText(unformatted.value("answer").toString()),
                 AnswerMarkupLoader::shownText(formatted.value("answer").toString()));
    }
}

QTEST_MAIN(TestQuestionParser)
#include "tst_questionparser.moc"
