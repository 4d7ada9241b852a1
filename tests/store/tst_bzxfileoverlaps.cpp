#include "bzxfile.h"
#include "queryproject.h"
#include "questionanswer.h"

#include <QRandomGenerator>
#include <QTest>

namespace {

// Two sources and two questions; source 1 answers both, source 2 the first, each with
// fifty plain characters.
const char *const answersSql =
        "INSERT INTO tbl_source (sourceId, title) VALUES (1, 'S1'), (2, 'S2');\n"
        "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'Q1', 1), (2, 'Q2', 2);\n"
        "INSERT INTO tbl_question_answer (answerId, sourceId, questionId, answer) VALUES"
        " (1, 1, 1, '01234567890123456789012345678901234567890123456789'),"
        " (2, 1, 2, 'abcdefghijabcdefghijabcdefghijabcdefghijabcdefghij'),"
        " (3, 2, 1, 'ABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJABCDEFGHIJ')";

// Highlights written "zelbi:start+length", in source 1, question 1 unless prefixed with
// "s<source>q<question>:"; separated by blanks.
QString highlightsSql(const QString &highlights)
{
    QStringList rows;
    int highlightId = 0;
    for (const QString &item : highlights.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        QStringList parts = item.split(QLatin1Char(':'));
        int sourceId = 1;
        int questionId = 1;
        if (parts.size() == 3) {
            const QString answer = parts.takeFirst();
            sourceId = answer.mid(1, answer.indexOf(QLatin1Char('q')) - 1).toInt();
            questionId = answer.mid(answer.indexOf(QLatin1Char('q')) + 1).toInt();
        }
        const QStringList span = parts.at(1).split(QLatin1Char('+'));
        rows << QStringLiteral("(%1, %2, %3, %4, %5, %6)")
                        .arg(++highlightId)
                        .arg(parts.at(0))
                        .arg(sourceId)
                        .arg(questionId)
                        .arg(span.at(0))
                        .arg(span.at(1));
    }
    return QStringLiteral("INSERT INTO tbl_zelbi (zelbiId) VALUES (1), (2), (3), (4);\n"
                          "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length)"
                          " VALUES %1")
            .arg(rows.join(QStringLiteral(", ")));
}

// Excerpts as "s<source>q<question>:start+length", checking that each is the answer's
// text at that span.
QStringList excerpts(const QVariantList &answers)
{
    QStringList texts;
    for (const QVariant &value : answers) {
        const QuestionAnswer excerpt = value.value<QuestionAnswer>();
        const QuestionAnswer whole = BZXFile::instance()->answer(excerpt.answerId());
        const bool sameText = whole.answer().mid(excerpt.offset(), excerpt.answer().length()) == excerpt.answer();
        texts << QStringLiteral("s%1q%2:%3+%4%5")
                         .arg(excerpt.sourceId())
                         .arg(excerpt.questionId())
                         .arg(excerpt.offset())
                         .arg(excerpt.answer().length())
                         .arg(sameText ? QString() : QStringLiteral(" (wrong text)"));
    }
    return texts;
}

} // namespace

class TestBZXFileOverlaps : public QObject
{
    Q_OBJECT

private slots:
    void overlapsOfTwoZelbis_data();
    void overlapsOfTwoZelbis();
    void oneZelbiWithItself();
    void zelbisWithOverlaps();
    void zelbisWithOverlapsFollowThePairRule();
    void hierarchy();
    void closedProject();
};

void TestBZXFileOverlaps::overlapsOfTwoZelbis_data()
{
    QTest::addColumn<QString>("highlights");
    QTest::addColumn<int>("overlap");          // getOverlap(1, 2)
    QTest::addColumn<int>("overlappingOf1");   // getOverlappingZelbisCount(1)
    QTest::addColumn<int>("overlappingOf2");   // getOverlappingZelbisCount(2)
    QTest::addColumn<QStringList>("between");  // partialAnswersForOverlapsBetweenZelbis(1, 2)
    QTest::addColumn<QStringList>("coded");    // partialAnswersForZelbis({1, 2})

    QTest::newRow("overlapping") << "1:10+10 2:15+25" << 1 << 1 << 1 << QStringList{"s1q1:10+30"}
                                 << QStringList{"s1q1:10+30"};
    // Touching spans share no character: no overlap either way, but the coded text is one.
    QTest::newRow("touching") << "1:10+10 2:20+10" << 0 << 0 << 0 << QStringList() << QStringList{"s1q1:10+20"};
    QTest::newRow("touching, other order") << "2:10+10 1:20+10" << 0 << 0 << 0 << QStringList()
                                           << QStringList{"s1q1:10+20"};
    QTest::newRow("one character apart") << "1:10+10 2:21+9" << 0 << 0 << 0 << QStringList()
                                         << QStringList{"s1q1:10+10", "s1q1:21+9"};
    QTest::newRow("nested") << "1:10+30 2:15+5" << 1 << 1 << 1 << QStringList{"s1q1:10+30"}
                            << QStringList{"s1q1:10+30"};
    QTest::newRow("nested the other way") << "1:15+5 2:10+30" << 1 << 1 << 1 << QStringList{"s1q1:10+30"}
                                          << QStringList{"s1q1:10+30"};
    QTest::newRow("disjoint") << "1:0+5 2:30+5" << 0 << 0 << 0 << QStringList()
                              << QStringList{"s1q1:0+5", "s1q1:30+5"};
    QTest::newRow("same span in another question")
            << "1:10+10 s1q2:2:10+10" << 0 << 0 << 0 << QStringList() << QStringList{"s1q1:10+10", "s1q2:10+10"};
    QTest::newRow("same span in another source")
            << "s2q1:1:10+10 2:10+10" << 0 << 0 << 0 << QStringList() << QStringList{"s1q1:10+10", "s2q1:10+10"};
    QTest::newRow("two of the second overlap one of the first")
            << "1:10+20 2:5+7 2:25+10" << 2 << 1 << 1 << QStringList{"s1q1:5+30"} << QStringList{"s1q1:5+30"};
    // The second highlight of zelbi 2 misses zelbi 1's highlight but meets the span grown
    // by the first.
    QTest::newRow("the span grows") << "1:10+10 2:18+7 2:24+6" << 1 << 1 << 1 << QStringList{"s1q1:10+20"}
                                    << QStringList{"s1q1:10+20"};
    QTest::newRow("two of the first share one of the second")
            << "1:10+10 1:22+8 2:15+10" << 2 << 1 << 1 << QStringList{"s1q1:10+20"} << QStringList{"s1q1:10+20"};
    QTest::newRow("a third zelbi") << "1:10+10 2:15+10 3:18+4" << 1 << 2 << 2 << QStringList{"s1q1:10+15"}
                                   << QStringList{"s1q1:10+15"};
    QTest::newRow("separate answers keep their order")
            << "s2q1:1:0+5 s1q2:2:3+4 1:40+10 2:45+5" << 1 << 1 << 1 << QStringList{"s1q1:40+10"}
            << QStringList{"s1q1:40+10", "s1q2:3+4", "s2q1:0+5"};
}

void TestBZXFileOverlaps::overlapsOfTwoZelbis()
{
    QFETCH(QString, highlights);
    QFETCH(int, overlap);
    QFETCH(int, overlappingOf1);
    QFETCH(int, overlappingOf2);
    QFETCH(QStringList, between);
    QFETCH(QStringList, coded);

    QueryProject project;
    QVERIFY(project.isReady());
    QVERIFY(project.exec(answersSql));
    QVERIFY(project.exec(highlightsSql(highlights)));
    QVERIFY(project.loadModels());
    BZXFile *store = BZXFile::instance();

    QCOMPARE(store->getOverlap(1, 2), overlap);
    QCOMPARE(store->getOverlap(2, 1), overlap);
    QCOMPARE(store->getOverlappingZelbisCount(1), overlappingOf1);
    QCOMPARE(store->getOverlappingZelbisCount(2), overlappingOf2);
    QCOMPARE(excerpts(store->partialAnswersForOverlapsBetweenZelbis(1, 2)), between);
    QCOMPARE(excerpts(store->partialAnswersForZelbis({1, 2})), coded);
    QCOMPARE(excerpts(store->partialAnswersForZelbis({2, 1})), coded);
}

void TestBZXFileOverlaps::oneZelbiWithItself()
{
    QueryProject project;
    QVERIFY(project.isReady());
    QVERIFY(project.exec(answersSql));
    QVERIFY(project.exec(highlightsSql("1:0+5 1:10+5 1:30+5 2:10+10 2:15+10")));
    QVERIFY(project.loadModels());
    BZXFile *store = BZXFile::instance();

    // Every highlight pairs with itself; two overlapping ones also with each other, both ways.
    QCOMPARE(store->getOverlap(1, 1), 3);
    QCOMPARE(store->getOverlap(2, 2), 4);
    // One excerpt per highlight, overlapping ones not joined.
    QCOMPARE(excerpts(store->partialAnswersForOverlapsBetweenZelbis(2, 2)),
             (QStringList{"s1q1:10+10", "s1q1:15+10"}));
    QCOMPARE(excerpts(store->partialAnswersForZelbis({2})), (QStringList{"s1q1:10+15"}));
    QCOMPARE(store->partialAnswersForZelbis({}), QVariantList());
    QCOMPARE(store->partialAnswersForZelbis({4}), QVariantList());
}

void TestBZXFileOverlaps::zelbisWithOverlaps()
{
    QueryProject project;
    QVERIFY(project.isReady());
    // 1 and 2 overlap, 3 only touches 2, 4 overlaps nothing.
    QVERIFY(project.exec(highlightsSql("1:10+10 2:15+10 3:25+5 4:40+5")));
    BZXFile *store = BZXFile::instance();
    QCOMPARE(store->getOverlappingZelbisCount(3), 0);
    QCOMPARE(store->zelbiIdsForZelbisWithOverlaps(), (QVariantList{1, 2}));
}

void TestBZXFileOverlaps::zelbisWithOverlapsFollowThePairRule()
{
    // Short spans on a short stretch of three answers: nested, equal, touching and empty
    // spans all occur, and each zelbi is listed exactly when it has an overlapping zelbi.
    QRandomGenerator random(11);
    const QStringList answers{"", "s1q2:", "s2q1:"};
    int partial = 0;
    for (int round = 0; round < 25; ++round) {
        QStringList highlights;
        for (int i = 0; i < 7; ++i) {
            highlights << QStringLiteral("%1%2:%3+%4")
                                  .arg(answers.at(random.bounded(3)))
                                  .arg(1 + random.bounded(4))
                                  .arg(random.bounded(30))
                                  .arg(random.bounded(7));
        }
        QueryProject project;
        QVERIFY(project.isReady());
        QVERIFY(project.exec(answersSql));
        QVERIFY(project.exec(highlightsSql(highlights.join(QLatin1Char(' ')))));
        BZXFile *store = BZXFile::instance();
        QVariantList expected;
        for (const QVariant &id : store->zelbiIds()) {
            if (store->getOverlappingZelbisCount(id.toInt()) > 0)
                expected << id;
        }
        QVERIFY2(store->zelbiIdsForZelbisWithOverlaps() == expected, qPrintable(highlights.join(QLatin1Char(' '))));
        if (!expected.isEmpty() && expected.size() < 4)
            ++partial;
    }
    QVERIFY(partial > 5);
}

void TestBZXFileOverlaps::hierarchy()
{
    QueryProject project;
    QVERIFY(project.isReady());
    QVERIFY(project.exec("INSERT INTO tbl_zelbi (zelbiId, parentZelbiId) VALUES (1, -1), (3, 1), (2, 1), (4, 2),"
                         " (5, 4), (6, 3), (7, -1)"));
    BZXFile *store = BZXFile::instance();

    const auto items = [](std::initializer_list<std::pair<int, int>> pairs) {
        QVariantList list;
        for (const auto &pair : pairs)
            list.append(QVariantMap{{"zelbiId", pair.first}, {"level", pair.second}});
        return list;
    };
    // Depth-first, children by id, down to the grandchildren: 5 is one level too deep.
    QCOMPARE(toJson(store->hierarchyModelForZelbi(1)), toJson(items({{1, 0}, {2, 1}, {4, 2}, {3, 1}, {6, 2}})));
    QCOMPARE(toJson(store->hierarchyModelForZelbi(2)), toJson(items({{2, 0}, {4, 1}, {5, 2}})));
    QCOMPARE(toJson(store->hierarchyModelForZelbi(7)), toJson(items({{7, 0}})));
    QCOMPARE(toJson(store->hierarchyModelForZelbi(99)), toJson(items({{99, 0}})));
    // The level-0 item is the argument itself, as QML passed it.
    QCOMPARE(store->hierarchyModelForZelbi(QVariant(QStringLiteral("1"))).first().toMap().value("zelbiId"),
             QVariant(QStringLiteral("1")));
}

void TestBZXFileOverlaps::closedProject()
{
    BZXFile *store = BZXFile::instance();
    QVERIFY(!store->isOpened());
    QCOMPARE(store->getOverlap(1, 2), 0);
    QCOMPARE(store->getOverlappingZelbisCount(1), 0);
    QCOMPARE(store->zelbiIdsForZelbisWithOverlaps(), QVariantList());
    QCOMPARE(store->hierarchyModelForZelbi(1), QVariantList());
    QCOMPARE(store->partialAnswersForZelbis({1}), QVariantList());
}

QTEST_GUILESS_MAIN(TestBZXFileOverlaps)
#include "tst_bzxfileoverlaps.moc"
