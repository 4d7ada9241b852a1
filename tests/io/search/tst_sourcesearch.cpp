#include "answermarkup.h"
#include "answermarkuploader.h"
#include "answertext.h"
#include "bzxfile.h"
#include "contexthits.h"
#include "recordmetatypes.h"
#include "searchmark.h"
#include "searchproject.h"
#include "sourcesearch.h"
#include "termpattern.h"
#include "testwaits.h"

#include <QMutex>
#include <QRandomGenerator>
#include <QTest>
#include <QThreadPool>
#include <QSignalSpy>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

using namespace Search;

namespace {

SearchArgs args(const QString &term, int flags = 0, const QStringList &synonyms = {},
                const QVariantList &criteria = {}, bool isAnd = false)
{
    SearchArgs request;
    request.term = term;
    request.flags = flags;
    request.synonyms = synonyms;
    request.queryCriteria = criteria;
    request.isAndOperator = isAnd;
    return request;
}

QVariantMap zelbiCriterion(int zelbiId, const QString &op)
{
    return {{"zelbi", true}, {"value", zelbiId}, {"operator", op}};
}

QVariantMap propertyCriterion(int keyId, const QString &op, const QVariant &value)
{
    return {{"property", keyId}, {"value", value}, {"operator", op}};
}

QVariantMap authorCriterion(const QString &name, const QString &op)
{
    return {{"author", true}, {"value", name}, {"operator", op}};
}

// "walk", five words, a filler of the given length, five words, "walk": the first hit's
// context ends after the fifth word and the second one's begins at "v1", so the two
// context matches lie filler + 2 characters apart.
QString twoHitsApart(int distance)
{
    return QStringLiteral("walk w1 w2 w3 w4 w5 ") + QString(distance - 2, QLatin1Char('x'))
            + QStringLiteral(" v1 v2 v3 v4 v5 walk");
}

// Three sources answer question 1 with "apple"; source 1's answer is coded by an A
// highlight and a B highlight that overlap around the word, source 2's by an A highlight.
// Key 1 gives source 1 the value "9" and source 2 "10"; source 3 has none.
const char *const criteriaSql =
        "INSERT INTO tbl_source_metadata_key (keyId, key) VALUES (1, 'age');\n"
        "INSERT INTO tbl_source_metadata_value (valueId, keyId, value) VALUES (1, 1, '9'), (2, 1, '10');\n"
        "INSERT INTO tbl_source_metadata (metadataId, sourceId, keyId, valueId, author, timestamp) VALUES"
        " (1, 1, 1, 1, 'ann', 100), (2, 2, 1, 2, 'ann', 100)";

} // namespace

class TestSourceSearch : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void termAlternatives_data();
    void termAlternatives();
    void contextHitsAreThoseOfThePattern();
    void hits_data();
    void hits();
    void hitMarkupIsExact();
    void quotesOfTagLikeTextReadAsTheView_data();
    void quotesOfTagLikeTextReadAsTheView();
    void wordEndingsFindOnlyWordsOfTheTerm_data();
    void wordEndingsFindOnlyWordsOfTheTerm();
    void criteria_data();
    void criteria();
    void extendedResult();
    void emptyTermStillSignals();
    void startedSearchesShowTheLatest_data();
    void startedSearchesShowTheLatest();
};

void TestSourceSearch::initTestCase()
{
    registerRecordMetaTypes();
}

void TestSourceSearch::termAlternatives_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("endings");
    QTest::addColumn<QStringList>("expected");

    const QStringList walk{"walke", "walkes", "walking", "walks", "walked", "walkedly", "walkly"};
    QTest::newRow("walked: ending cut, no bare stem") << "walked" << true << walk;
    QTest::newRow("gardening: ing cut, no bare stem")
            << "gardening" << true
            << QStringList{"gardene", "gardenes", "gardening", "gardens", "gardened", "gardenedly", "gardenly"};
    QTest::newRow("evening: no even") << "evening" << true
                                      << QStringList{"evene", "evenes", "evening", "evens", "evened", "evenedly", "evenly"};
    QTest::newRow("wicked: no wick") << "wicked" << true
                                     << QStringList{"wicke", "wickes", "wicking", "wicks", "wicked", "wickedly", "wickly"};
    QTest::newRow("markedly: edly cut before ly")
            << "markedly" << true
            << QStringList{"marke", "markes", "marking", "marks", "marked", "markedly", "markly"};
    QTest::newRow("walk: bare stem first") << "walk" << true << (QStringList{"walk"} + walk);
    QTest::newRow("Walk: stem in lower case") << "Walk" << true << (QStringList{"walk"} + walk);
    QTest::newRow("make: e cut, no bare stem") << "make" << true
                                 << QStringList{"make", "makes", "making", "maks", "maked", "makedly", "makly"};
    QTest::newRow("note: no bare stem") << "note" << true
                                        << QStringList{"note", "notes", "noting", "nots", "noted", "notedly", "notly"};
    QTest::newRow("quickly: ly cut, no bare stem")
            << "quickly" << true
            << QStringList{"quicke", "quickes", "quicking", "quicks", "quicked", "quickedly", "quickly"};
    QTest::newRow("uses: es before s") << "uses" << true
                                       << QStringList{"use", "uses", "using", "uss", "used", "usedly", "usly"};
    QTest::newRow("hoped: stem of three letters, no bare stem")
            << "hoped" << true << QStringList{"hope", "hopes", "hoping", "hops", "hoped", "hopedly", "hoply"};
    QTest::newRow("three characters") << "cat" << true << QStringList{"cat"};
    QTest::newRow("two words") << "walk fast" << true << QStringList{"walk\\ fast"};
    QTest::newRow("no endings asked, escaped") << "a.b" << false << QStringList{"a\\.b"};
    QTest::newRow("stem escaped") << "what?" << true
                                  << QStringList{"what\\?",   "what\\?e",  "what\\?es",   "what\\?ing",
                                                 "what\\?s",  "what\\?ed", "what\\?edly", "what\\?ly"};
}

void TestSourceSearch::termAlternatives()
{
    QFETCH(QString, term);
    QFETCH(bool, endings);
    QTEST(TermPattern::termAlternatives(term, endings), "expected");
}

// The results as the context pattern alone defines them: each match searched from where
// the previous one ended.
QList<TextRange> contextHitsByPattern(const QString &text, const QRegularExpression &context)
{
    QList<TextRange> hits;
    int previousEnd = 0;
    for (int position = 0; position <= text.size();) {
        const QRegularExpressionMatch match = context.match(text, position);
        if (!match.hasMatch())
            break;
        const int start = match.capturedStart();
        const int end = match.capturedEnd();
        if (hits.isEmpty() || previousEnd + SourceSearch::mergeDistance < start)
            hits.append({start, end - start});
        else
            hits.last().length = end - hits.last().start;
        position = end;
        previousEnd = end;
    }
    return hits;
}

void TestSourceSearch::contextHitsAreThoseOfThePattern()
{
    // Texts of many short words, blanks of every kind and near-misses of the terms.
    const QStringList pieces{"walk", "walking", "Walked", "sleepwalk", "a", "bb", "x.y", " ", " ", "  ", "\n",
                             "\t", QString(QChar(0x00A0)), "\u00e9t\u00e9", ",", "walk?", "\u3000"};
    const QStringList terms{"walk", "walked", "a", "x.y", "walk fast", "\u00e9t\u00e9"};
    QRandomGenerator random(20261214);
    for (int round = 0; round < 400; ++round) {
        QString text;
        const int length = random.bounded(1, 120);
        for (int i = 0; i < length; ++i)
            text += pieces.at(random.bounded(pieces.size()));
        const int flags = random.bounded(8) & ~SearchCodedTextOnly;
        const TermPattern pattern(terms.at(random.bounded(terms.size())), flags, {});
        const QRegularExpression context = TermPattern::expression(pattern.contextPattern());
        const QList<TextRange> found = ContextHits::find(text, {0, int(text.size())}, context,
                                                         TermPattern::expression(pattern.termPattern()),
                                                         SourceSearch::mergeDistance);
        const QList<TextRange> expected = contextHitsByPattern(text, context);
        if (!(found == expected))
            QFAIL(qPrintable(QStringLiteral("\"%1\" in \"%2\"").arg(pattern.termPattern(), text)));
    }
}

void TestSourceSearch::hits_data()
{
    QTest::addColumn<QString>("storedAnswer");
    QTest::addColumn<Codings>("highlights");
    QTest::addColumn<QString>("term");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("synonyms");
    QTest::addColumn<QStringList>("expected");

    const auto row = [](const char *name, const QString &text, const QString &term, int flags,
                        const QStringList &expected, const QStringList &synonyms = {}) {
        QTest::newRow(name) << SearchProject::stored(text) << Codings() << term << flags << synonyms << expected;
    };
    row("whole words skip sleepwalking", "sleepwalking and walking", "walking", WholeWords,
        {"s1q1@0 sleepwalking and [walking]"});
    row("inside words without whole words", "sleepwalking and walking", "walking", 0,
        {"s1q1@0 sleep[walking] and [walking]"});
    row("case-insensitive, case kept", "They WaLk home.", "walk", 0, {"s1q1@0 They [WaLk] home."});
    row("endings as whole words, not the stem", "we walked, walks and walk", "walked", WholeWords | AlternativeEndings,
        {"s1q1@0 we [walked], [walks] and walk"});
    row("a cut ending: the stem is not searched", "gardening in the garden", "gardening", AlternativeEndings,
        {"s1q1@0 [gardening] in the garden"});
    row("endings on a stem with a question mark", "wha what? whatever", "what?", AlternativeEndings,
        {"s1q1@0 wha [what?] whatever"});
    row("literal without endings", "axb a.b", "a.b", 0, {"s1q1@0 axb [a.b]"});
    row("brackets with endings", "x (((( y", "((((", AlternativeEndings, {"s1q1@0 x [((((] y"});
    row("synonym as literal text", "a car and an auto", "car", 0, {"s1q1@0 a [car] and an [auto]"}, {"auto"});
    row("empty synonym dropped", "a car and an auto", "car", 0, {"s1q1@0 a [car] and an auto"}, {"", " "});
    row("five words either side", "one two three four five six seven walk one two three four five six", "walk", 0,
        {"s1q1@8 three four five six seven [walk] one two three four five"});
    row("hits 40 apart share a result", twoHitsApart(40), "walk", 0,
        {"s1q1@0 " + twoHitsApart(40).replace("walk", "[walk]")});
    row("hits 41 apart give two", twoHitsApart(41), "walk", 0,
        {"s1q1@0 [walk] w1 w2 w3 w4 w5", "s1q1@" + QString::number(twoHitsApart(41).indexOf("v1"))
                 + " v1 v2 v3 v4 v5 [walk]"});

    QTest::newRow("plain stored text, no wrapper") << QStringLiteral("a <b>walk</b> in the park") << Codings() << "walk"
                                                   << int(WholeWords) << QStringList()
                                                   << QStringList{"s1q1@0 a [<b>walk</b>] in the park"};

    const QString markup = QStringLiteral("<body style=\"white-space: pre-wrap;\">\n<b>pre</b>view of style\n</body>");
    const auto markupRow = [&markup](const char *name, const QString &term, int flags, const QStringList &expected) {
        QTest::newRow(name) << markup << Codings() << term << flags << QStringList() << expected;
    };
    markupRow("word, not the style attribute", "style", 0, {"s1q1@0 <b>pre</b>view of [style]"});
    markupRow("no whole word in the pre-wrap style", "pre", WholeWords, {});
    markupRow("tag name body", "body", 0, {});
    markupRow("tag name b", "b", 0, {});
    markupRow("tag name font", "font", 0, {});
    markupRow("word across a tag, marked outside it", "preview", 0, {"s1q1@0 [<b>pre</b>view] of style"});
    markupRow("part in bold, mark around the bold", "pre", 0, {"s1q1@0 [<b>pre</b>]view of style"});

    // Coded fragments: the text after "intro. " is coded with zelbi 1.
    const auto codedRow = [](const char *name, int distance, const QStringList &expected) {
        const QString text = QStringLiteral("intro. ") + twoHitsApart(distance);
        QTest::newRow(name) << SearchProject::stored(text) << Codings{{1, 7, int(text.size()) - 7}}
                            << "walk" << int(SearchCodedTextOnly) << QStringList() << expected;
    };
    codedRow("coded: hits 40 apart share a result", 40,
             {"s1q1@7 " + twoHitsApart(40).replace("walk", "[walk]")});
    codedRow("coded: hits 41 apart give two", 41,
             {"s1q1@7 [walk] w1 w2 w3 w4 w5",
              "s1q1@" + QString::number(7 + twoHitsApart(41).indexOf("v1")) + " v1 v2 v3 v4 v5 [walk]"});
    QTest::newRow("coded: context stays inside the coded span")
            << SearchProject::stored("one two three walk four five") << Codings{{1, 8, 15}} << "walk" << int(SearchCodedTextOnly)
            << QStringList() << QStringList{"s1q1@8 three [walk] four"};
}

void TestSourceSearch::hits()
{
    QFETCH(QString, storedAnswer);
    QFETCH(Codings, highlights);
    QFETCH(QString, term);
    QFETCH(int, flags);
    QFETCH(QStringList, synonyms);

    SearchProject project;
    QVERIFY(project.open({{"1", "1", storedAnswer}}, highlights));
    const SearchOutcome outcome = runSearch(args(term, flags, synonyms));
    QCOMPARE(outcome.signalOrder, (QStringList{"started", "results", "finished"}));
    QTEST(SearchProject::describe(outcome.results), "expected");
}

void TestSourceSearch::hitMarkupIsExact()
{
    SearchProject project;
    QVERIFY(project.open({{"1", "1", SearchProject::stored("They WaLk home.")}}));
    const QVariantList results = runSearch(args("walk")).results;
    QCOMPARE(results.size(), 1);
    QCOMPARE(results.first().value<QuestionAnswer>().answer(),
             QStringLiteral("They <b><u><font color=\"orange\">WaLk</font></u></b> home."));
}

namespace {
// A quote read as a view of search results reads it, the hit's characters put in [ ].
QString readAsTheQuoteView(const QString &quote)
{
    QTextDocument document;
    AnswerMarkupLoader::load(&document, quote, AnswerMarkupLoader::Marks::StoredTagsAndSearchMarks);
    QString text;
    bool inHit = false;
    for (QTextBlock block = document.begin(); block.isValid(); block = block.next()) {
        if (block != document.begin())
            text += inHit ? QStringLiteral("]\n[") : QStringLiteral("\n");
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const bool hit = it.fragment().charFormat().hasProperty(SearchMark::formatProperty);
            if (hit != inHit)
                text += hit ? QLatin1Char('[') : QLatin1Char(']');
            inHit = hit;
            text += it.fragment().text();
        }
    }
    return inHit ? text + QLatin1Char(']') : text;
}
} // namespace

void TestSourceSearch::quotesOfTagLikeTextReadAsTheView_data()
{
    QTest::addColumn<QString>("storedAnswer");
    QTest::addColumn<QString>("term");

    // Texts with characters that read as tags, each with a word to find after them.
    const QList<QPair<QString, QString>> texts{{QStringLiteral("we saw </body heat here"), QStringLiteral("heat")},
                                               {QStringLiteral("<body> heat and temperature"), QStringLiteral("temperature")},
                                               {QStringLiteral("<u></u>x and more"), QStringLiteral("more")},
                                               {QStringLiteral("a <<b> c and d"), QStringLiteral("and")},
                                               {QStringLiteral("so <i>quoted</i> words"), QStringLiteral("quoted")}};
    for (const auto &text : texts) {
        const QByteArray name = text.first.toUtf8();
        // Today's form: the text in the body, each "<" that would begin a tag kept from it.
        QTest::addRow("today's form: %s", name.constData()) << QuestionAnswer::storedPlainText(text.first) << text.second;
        // Today's form beside formatting, as the answer editor writes it.
        QTextDocument edited;
        QTextCursor cursor(&edited);
        QTextCharFormat bold;
        bold.setFontWeight(QFont::Bold);
        cursor.insertText(QStringLiteral("Bold"), bold);
        cursor.insertText(QStringLiteral(" then ") + text.first, QTextCharFormat());
        QTest::addRow("today's form beside bold: %s", name.constData()) << AnswerMarkup::storedForm(&edited) << text.second;
        // Earlier builds: the text in the plain-text body, alone and after a bold word's tags
        // taken for text.
        QTest::addRow("earlier plain form: %s", name.constData())
                << QuestionAnswer::plainTextPrefix() + text.first + QStringLiteral("\n</body>") << text.second;
        QTest::addRow("earlier plain form beside formatting: %s", name.constData())
                << QuestionAnswer::plainTextPrefix() + QStringLiteral("<b>Bold</b> then ") + text.first
                        + QStringLiteral("\n</body>")
                << text.second;
    }
}

// A quote shows the characters the view shows at the quote's position, with only the hit
// marked, in whatever form the answer is stored.
void TestSourceSearch::quotesOfTagLikeTextReadAsTheView()
{
    QFETCH(QString, storedAnswer);
    QFETCH(QString, term);
    SearchProject project;
    QVERIFY(project.open({{"1", "1", storedAnswer}}));
    const QString view = AnswerMarkupLoader::shownText(storedAnswer);
    QVERIFY(view.contains(term));

    const QVariantList results = runSearch(args(term, WholeWords)).results;
    QCOMPARE(results.size(), 1);
    const QuestionAnswer quote = results.first().value<QuestionAnswer>();
    const QString shown = readAsTheQuoteView(quote.answer());
    const QString unmarked = QString(shown).remove(QLatin1Char('[')).remove(QLatin1Char(']'));
    const QString marked = QLatin1Char('[') + term + QLatin1Char(']');
    QVERIFY2(shown.contains(marked), qPrintable(shown));
    QCOMPARE(shown, QString(unmarked).replace(term, marked));
    // Where the quote is shown to start in the answer.
    const int position = BZXFile::instance()->mapPositionToStyledAnswer(1, 1, quote.offset());
    QCOMPARE(view.mid(position, unmarked.size()), unmarked);

    // The whole answer as a wider piece reads as the view, the hit marked.
    SourceSearch search(BZXFile::instance());
    search.search(args(term, WholeWords));
    const QuestionAnswer whole = search.extendedResult(1, 1, 0, view.size());
    QCOMPARE(BZXFile::instance()->mapPositionToStyledAnswer(1, 1, whole.offset()), 0);
    QCOMPARE(readAsTheQuoteView(whole.answer()), QString(view).replace(term, marked));
}

// A few sentences of an interview, read with alternative word endings: what each term
// finds, in text order, and with it what it must not find (the words around them).
const char *const interviewText =
        "I did not note what that hat was, but they hated it. We don't use the car; she uses it, "
        "and it helps us. The news was not new to them. It's done now, and I don't mind. "
        "Gardening in the garden, he walked the walk. She quickly left, quick as ever. "
        "Nobody noted it. That evening even the wicked wick burned.";

void TestSourceSearch::wordEndingsFindOnlyWordsOfTheTerm_data()
{
    QTest::addColumn<QString>("term");
    QTest::addColumn<bool>("wholeWords");
    QTest::addColumn<QStringList>("found");

    const auto row = [](const QString &term, bool whole, const QStringList &found) {
        const QString name = term + (whole ? QStringLiteral(", whole words") : QStringLiteral(", inside words"));
        QTest::newRow(qPrintable(name)) << term << whole << found;
    };
    // Inside words the first alternative that matches is marked: "note" in "noted".
    row("note", true, {"note", "noted"});
    row("note", false, {"note", "note"});
    row("hate", true, {"hated"});
    row("hate", false, {"hate"});
    row("uses", true, {"use", "uses"});
    row("news", true, {"news"});
    row("news", false, {"news"});
    // "don't" is no "done", even where the apostrophe ends a whole word.
    row("done", true, {"done"});
    row("done", false, {"done"});
    // A cut ending leaves a stem that is often another word: it is not searched alone.
    row("gardening", true, {"Gardening"});
    row("gardening", false, {"Gardening"});
    row("walked", true, {"walked"});
    row("walked", false, {"walke"});
    row("quickly", true, {"quickly"});
    row("quickly", false, {"quickly"});
    row("evening", true, {"evening"});
    row("evening", false, {"evening"});
    row("wicked", true, {"wicked"});
    row("wicked", false, {"wicke"});
}

void TestSourceSearch::wordEndingsFindOnlyWordsOfTheTerm()
{
    QFETCH(QString, term);
    QFETCH(bool, wholeWords);
    QFETCH(QStringList, found);

    SearchProject project;
    QVERIFY(project.open({{"1", "1", SearchProject::stored(QString::fromUtf8(interviewText))}}));
    const int flags = AlternativeEndings | (wholeWords ? WholeWords : 0);
    const SearchOutcome outcome = runSearch(args(term, flags));
    QStringList marked;
    static const QRegularExpression mark(QStringLiteral("\\[([^\\]]*)\\]"));
    for (const QString &result : SearchProject::describe(outcome.results)) {
        QVERIFY2(!result.endsWith(QStringLiteral(" (not the stored text)")), qPrintable(result));
        for (auto it = mark.globalMatch(result); it.hasNext();)
            marked << it.next().captured(1);
    }
    QCOMPARE(marked, found);
}

void TestSourceSearch::criteria_data()
{
    QTest::addColumn<QVariantList>("criteria");
    QTest::addColumn<bool>("isAnd");
    QTest::addColumn<int>("flags");
    QTest::addColumn<QStringList>("expected");

    const QString s1 = "s1q1@0 one two [apple] three";
    const QString s2 = "s2q1@0 [apple] pie";
    const QString s3 = "s3q1@0 green [apple]";
    const QStringList all{s1, s2, s3};

    QTest::newRow("none") << QVariantList() << false << 0 << all;
    QTest::newRow("A == then A != cancel out") << QVariantList{zelbiCriterion(1, "=="), zelbiCriterion(1, "!=")} << true << 0 << all;
    QTest::newRow("zelbi id 0 ignored") << QVariantList{zelbiCriterion(0, "==")} << false << 0 << all;
    QTest::newRow("unknown operator ignored") << QVariantList{propertyCriterion(1, "~", "9")} << true << 0 << all;
    QTest::newRow("zelbi group ignored")
            << QVariantList{QVariantMap{{"zelbiGroup", true}, {"value", 1}, {"operator", "=="}}} << true << 0 << all;
    QTest::newRow("required author") << QVariantList{authorCriterion("ann", "==")} << true << 0 << QStringList{s1, s3};
    QTest::newRow("excluded author") << QVariantList{authorCriterion("ann", "!=")} << true << 0 << QStringList{s2};
    QTest::newRow("AND with two required authors")
            << QVariantList{authorCriterion("ann", "="), authorCriterion("bob", "==")} << true << 0 << QStringList{};
    QTest::newRow("OR with two required authors")
            << QVariantList{authorCriterion("ann", "="), authorCriterion("bob", "==")} << false << 0 << all;
    QTest::newRow("not equal passes a source without the key")
            << QVariantList{propertyCriterion(1, "!=", "9")} << true << 0 << QStringList{s2, s3};
    QTest::newRow("greater compares numbers") << QVariantList{propertyCriterion(1, ">", 9)} << true << 0 << QStringList{s2};
    QTest::newRow("less or equal") << QVariantList{propertyCriterion(1, "<=", "9")} << true << 0 << QStringList{s1};
    QTest::newRow("OR of two values")
            << QVariantList{propertyCriterion(1, "==", "9"), propertyCriterion(1, "==", "10")} << false << 0 << QStringList{s1, s2};
    QTest::newRow("AND of two values")
            << QVariantList{propertyCriterion(1, "==", "9"), propertyCriterion(1, "==", "10")} << true << 0 << QStringList{};

    QTest::newRow("coded, AND: overlapping highlights searched apart")
            << QVariantList() << true << int(SearchCodedTextOnly)
            << QStringList{"s1q1@0 one two [apple]", "s1q1@4 two [apple] three", "s2q1@0 [apple]"};
    QTest::newRow("coded, OR: overlapping highlights merged")
            << QVariantList() << false << int(SearchCodedTextOnly)
            << QStringList{"s1q1@0 one two [apple] three", "s2q1@0 [apple]"};
    QTest::newRow("AND with A and B: only what both cover")
            << QVariantList{zelbiCriterion(1, "=="), zelbiCriterion(2, "==")} << true << 0 << QStringList{"s1q1@4 two [apple]"};
    QTest::newRow("OR with B: B's text") << QVariantList{zelbiCriterion(2, "==")} << false << 0
                                         << QStringList{"s1q1@4 two [apple] three"};
    QTest::newRow("AND without A") << QVariantList{zelbiCriterion(1, "!=")} << true << 0 << QStringList{};
    QTest::newRow("one source's coded text, required author")
            << QVariantList{zelbiCriterion(1, "=="), authorCriterion("bob", "==")} << false << 0 << QStringList{"s2q1@0 [apple]"};
}

void TestSourceSearch::criteria()
{
    QFETCH(QVariantList, criteria);
    QFETCH(bool, isAnd);
    QFETCH(int, flags);

    SearchProject project;
    QVERIFY(project.open({{"1", "1", SearchProject::stored("one two apple three")},
                          {"2", "1", SearchProject::stored("apple pie")},
                          {"3", "1", SearchProject::stored("green apple")}},
                         Codings{{1, 0, 13}, {2, 4, 15}, {1, 0, 5, 2, 1}}, criteriaSql));
    QTEST(SearchProject::describe(runSearch(args("apple", flags, {}, criteria, isAnd)).results), "expected");
}

void TestSourceSearch::extendedResult()
{
    SearchProject project;
    QVERIFY(project.open({{"1", "1", SearchProject::stored("one <i>two</i> apple three")}}));
    SourceSearch search(BZXFile::instance());
    // Before any search nothing is marked.
    QCOMPARE(SearchProject::describe({QVariant::fromValue(search.extendedResult(1, 1, 0, 7))}),
             QStringList{"s1q1@0 one <i>two</i>"});
    search.search(args("apple"));
    QCOMPARE(SearchProject::describe({QVariant::fromValue(search.extendedResult(1, 1, 4, 9))}),
             QStringList{"s1q1@4 <i>two</i> [apple]"});
    QCOMPARE(SearchProject::describe({QVariant::fromValue(search.extendedResult(1, 1, 14, INT_MAX))}),
             QStringList{"s1q1@21 three"});
    QVERIFY(!search.extendedResult(1, 1, 40, 5).isValid());
    QVERIFY(!search.extendedResult(1, 1, -1, 5).isValid());
    QVERIFY(!search.extendedResult(9, 1, 0, 5).isValid());
}

void TestSourceSearch::emptyTermStillSignals()
{
    SearchProject project;
    QVERIFY(project.open({{"1", "1", SearchProject::stored("anything")}}));
    const SearchOutcome outcome = runSearch(args(QString()));
    QCOMPARE(outcome.signalOrder, (QStringList{"started", "results", "finished"}));
    QCOMPARE(outcome.results, QVariantList());
}

void TestSourceSearch::startedSearchesShowTheLatest_data()
{
    QTest::addColumn<bool>("eachWaits");
    QTest::addColumn<QStringList>("expected");
    const QStringList apple{"started", "s1q1@0 [apple] pie | s2q1@0 an [apple] a day", "finished"};
    const QStringList pie{"started", "s1q1@0 apple [pie]", "finished"};
    const QStringList day{"started", "s2q1@0 an apple a [day]", "finished"};
    QTest::newRow("one after another") << true << (apple + pie + day);
    QTest::newRow("started at once: the last replaces the others") << false << day;
}

// A search started while others wait or run replaces them: only the latest one's
// results arrive, with its own term, options and synonyms.
void TestSourceSearch::startedSearchesShowTheLatest()
{
    QFETCH(bool, eachWaits);
    QFETCH(QStringList, expected);
    SearchProject project;
    QVERIFY(project.open({{"1", "1", SearchProject::stored("apple pie")},
                          {"2", "1", SearchProject::stored("an apple a day")}}));
    QStringList events;
    SourceSearch search(BZXFile::instance());
    connect(&search, &SourceSearch::searchStarted, this, [&events] { events << "started"; });
    connect(&search, &SourceSearch::searchResultsAvailable, this,
            [&events](const QVariantList &results) { events << SearchProject::describe(results).join(" | "); });
    connect(&search, &SourceSearch::searchFinished, this, [&events] { events << "finished"; });
    QSignalSpy finished(&search, &SourceSearch::searchFinished);
    const auto start = [&](const QString &term, int sourceId, bool wholeWords, const QStringList &synonyms) {
        search.startSearch(term, sourceId, wholeWords, false, false, synonyms, {}, false);
        return !eachWaits || finished.wait(TestWaits::generousMs);
    };
    QVERIFY(start("apple", 0, false, {}));
    QVERIFY(start("pie", 0, true, {""}));
    QVERIFY(start("day", 2, false, {}));
    QTRY_VERIFY2_WITH_TIMEOUT(!finished.isEmpty() && events.endsWith("finished"), qPrintable(events.join(" / ")),
                              TestWaits::generousMs);
    // Whatever the replaced searches might still send has been sent once the pool is idle.
    QVERIFY(QThreadPool::globalInstance()->waitForDone(TestWaits::generousMs));
    QCoreApplication::sendPostedEvents();
    QCOMPARE(events, expected);
}

QTEST_GUILESS_MAIN(TestSourceSearch)
#include "tst_sourcesearch.moc"
