/*
 * Tests QueryCriterion. It turns one criterion map (property, operator, value, junction, level) on
 * a zelbi into a SQL statement with bound values, runs it and collects highlight maps.
 * mergeResults combines two result lists as AND or OR, and highlightsForZelbiIdAndCriteria folds a
 * whole list of criteria by level into one result. All tests share one database, filled once in
 * initTestCase from the fixture text, and the process time zone that main sets before the
 * application starts. Most tests list their cases in a _data slot, with the expected ids traced by
 * hand through the fixture.
 */
#include "bzxfileopenhelper.h"
#include "criteriasearch.h"
#include "highlightmap.h"
#include "messagecapture.h"
#include "querycriterion.h"
#include "recordconnection.h"
#include "testdatabase.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QUrl>

#include <memory>
#include <time.h>

// Every timestamp below is a Europe/Berlin wall-clock time (CET, UTC+1):
//   1514068200 = 23.12.2017 23:30 (22:30 UTC)   1514071800 = 24.12.2017 00:30 (23.12. 23:30 UTC)
//   1514154600 = 24.12.2017 23:30 (22:30 UTC)   1514158200 = 25.12.2017 00:30 (24.12. 23:30 UTC)
// Zelbi 7 (groups 1 and 2) holds highlights 1 to 4, zelbi 8 (group 1) highlight 10, zelbi 9
// (no group) highlight 20. Source 1 has age 25 and city Bern, source 2 age 35, source 3 age 9.
static const char fixture[] =
        "INSERT INTO tbl_level VALUES (1, 'first'), (2, 'second');\n"
        "INSERT INTO tbl_zelbi (zelbiId, author, color, description, parentZelbiId, timestamp, title, x, y) VALUES "
        "(7, 'anna', '#ff0000', '', 0, 1514071800, 'Z7', 1, 1), "
        "(8, 'ben', '#00ff00', '', 0, 1514158200, 'Z8', 1, 1), "
        "(9, 'anna', '#0000ff', '', 0, 1514068200, 'Z9', 1, 1);\n"
        "INSERT INTO tbl_level_zelbi (id, level, zelbiId) VALUES (1, 1, 7), (2, 2, 7), (3, 1, 8);\n"
        "INSERT INTO tbl_source (sourceId, author, icon, timestamp, title) VALUES "
        "(1, 'a', '', 0, 'S1'), (2, 'a', '', 0, 'S2'), (3, 'a', '', 0, 'S3');\n"
        "INSERT INTO tbl_source_metadata_key VALUES (4, 'age', 0, 0), (5, 'city', 0, 0);\n"
        "INSERT INTO tbl_source_metadata_value VALUES (40, 4, '25'), (41, 4, '35'), (42, 4, '9'), (50, 5, 'Bern');\n"
        "INSERT INTO tbl_source_metadata (metadataId, author, keyId, sourceId, timestamp, valueId) VALUES "
        "(1, 'a', 4, 1, 0, 40), (2, 'a', 5, 1, 0, 50), (3, 'a', 4, 2, 0, 41), (4, 'a', 4, 3, 0, 42);\n"
        "INSERT INTO tbl_highlight (highlightId, author, length, questionId, sourceId, start, timestamp, zelbiId) VALUES "
        "(1, 'anna', 5, 1, 1, 0, 1514068200, 7), "
        "(2, 'ben', 6, 1, 2, 10, 1514071800, 7), "
        "(3, 'carl', 7, 1, 3, 20, 1514154600, 7), "
        "(4, 'ben', 8, 2, 1, 30, 1514158200, 7), "
        "(10, 'anna', 1, 1, 1, 0, 1514068200, 8), "
        "(20, 'dora', 1, 1, 2, 0, 1514068200, 9)";

namespace {
// Builds a map in the shape QueryCriterion reads. The default junction keeps its leading blank
// because the construction rows show that " AND" is accepted and "AND" is rejected.
QVariantMap criterion(const QString &property, const QString &op, const QVariant &value,
                      const QString &junction = QStringLiteral(" AND"), const QVariant &level = 0)
{
    return {{QStringLiteral("property"), property},
            {QStringLiteral("operator"), op},
            {QStringLiteral("value"), value},
            {QStringLiteral("junctionOperator"), junction},
            {QStringLiteral("level"), level}};
}

// Keeps order, so comparing the result of idsOf checks both which highlights matched and the order
// they came back in.
QList<int> idsOf(const QList<QVariantMap> &highlights)
{
    QList<int> ids;
    for (const QVariantMap &map : highlights)
        ids << map.value(QStringLiteral("highlightId")).toInt();
    return ids;
}

// A map per id; a negative id stands for a map with the same highlightId but another
// author, which is therefore a different map.
QList<QVariantMap> mapsOf(const QList<int> &ids)
{
    QList<QVariantMap> maps;
    for (int id : ids) {
        // idsOf turns a negative entry back into its positive id, so tests where the sign matters
        // compare whole maps through mapsOf instead of ids.
        maps << QVariantMap{{QStringLiteral("highlightId"), qAbs(id)},
                            {QStringLiteral("author"), id < 0 ? QStringLiteral("other") : QStringLiteral("a")}};
    }
    return maps;
}
} // namespace

// Each slot checks one part of QueryCriterion, mostly against the shared file m_file and its
// fixture rows.
class TestQueryCriterion : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void construction_data();
    void construction();
    void dateToSeconds_data();
    void dateToSeconds();
    void criterionKinds_data();
    void criterionKinds();
    void executeQueryUsesTheThreadConnection();
    void failedStatementIsLoggedAndMatchesNothing();
    void mergeResults_data();
    void mergeResults();
    void folding_data();
    void folding();
    void invalidCriteriaAreLogged();
    void closedConnectionGivesNothing();
    void highlightMap();

private:
    // Created and filled once in initTestCase and kept for the whole run; only the
    // failed-statement test uses a separate empty database.
    std::unique_ptr<TestDatabase> m_file;
};

void TestQueryCriterion::initTestCase()
{
    // The date cases only mean something east of UTC.
    QCOMPARE(QDate(2017, 12, 24).startOfDay().offsetFromUtc(), 3600);

    m_file = std::make_unique<TestDatabase>();
    // The empty TestDatabase in the failed-statement test has no project tables, so it is this
    // open that gives the file the tables the fixture fills and the v_highlights_query view read
    // later.
    QVERIFY(BZXFileOpenHelper(QUrl::fromLocalFile(m_file->path()), true).openOrRestore());
    QVERIFY(m_file->exec(QString::fromUtf8(fixture)));
}

// Invalid rows still state isAnd and level. The rows with a bad zelbi, operator or junction keep
// false and 0, while "level 2", "empty property" and "no value" have already read junction and
// level before being rejected.
void TestQueryCriterion::construction_data()
{
    QTest::addColumn<QVariant>("zelbiId");
    QTest::addColumn<QVariantMap>("map");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("isAnd");
    QTest::addColumn<bool>("isRelational");
    QTest::addColumn<int>("level");

    const QString age = QStringLiteral("4");
    // Only the four ordering operators set isRelational; "=" and "!=" do not.
    QTest::newRow("equal, AND") << QVariant(7) << criterion(age, "=", 30) << true << true << false << 0;
    QTest::newRow("not equal, OR") << QVariant(7) << criterion(age, "!=", 30, " OR") << true << false << false << 0;
    QTest::newRow("less is relational") << QVariant(7) << criterion(age, "<", 30) << true << true << true << 0;
    QTest::newRow("less or equal") << QVariant(7) << criterion(age, "<=", 30) << true << true << true << 0;
    QTest::newRow("greater") << QVariant(7) << criterion(age, ">", 30) << true << true << true << 0;
    QTest::newRow("greater or equal") << QVariant(7) << criterion(age, ">=", 30) << true << true << true << 0;
    // The zelbi id and the level may arrive as text that converts to a number, and the junction
    // word is accepted in any case.
    QTest::newRow("zelbi id as text") << QVariant("7") << criterion(age, "=", 30) << true << true << false << 0;
    QTest::newRow("junction any case") << QVariant(7) << criterion(age, "=", 30, " and", 1) << true << true << false << 1;
    QTest::newRow("level as text") << QVariant(7) << criterion(age, "=", 30, " or", "1") << true << false << false << 1;
    QTest::newRow("empty text value") << QVariant(7) << criterion(age, "=", QString("")) << true << true << false << 0;

    // A zelbi id of 0 or below, an operator with surrounding blanks, or a junction with no leading
    // blank each make the criterion invalid.
    QTest::newRow("zelbi 0") << QVariant(0) << criterion(age, "=", 30) << false << false << false << 0;
    QTest::newRow("negative zelbi") << QVariant(-3) << criterion(age, "=", 30) << false << false << false << 0;
    QTest::newRow("unknown operator") << QVariant(7) << criterion(age, "==", 30) << false << false << false << 0;
    QTest::newRow("operator with blanks") << QVariant(7) << criterion(age, " = ", 30) << false << false << false << 0;
    QTest::newRow("junction without blank") << QVariant(7) << criterion(age, "=", 30, "AND") << false << false << false
                                            << 0;
    QTest::newRow("no junction") << QVariant(7) << criterion(age, "=", 30, "") << false << false << false << 0;
    // Level 2 is parsed but rejected, so only levels 0 and 1 are usable; folding relies on this
    // when it treats such a criterion as invalid.
    QTest::newRow("level 2") << QVariant(7) << criterion(age, "=", 30, " AND", 2) << false << true << false << 2;
    QTest::newRow("empty property") << QVariant(7) << criterion("", "=", 30) << false << true << false << 0;
    QTest::newRow("no value") << QVariant(7) << criterion(age, "=", QVariant()) << false << true << false << 0;
}

void TestQueryCriterion::construction()
{
    QFETCH(QVariant, zelbiId);
    QFETCH(QVariantMap, map);
    QFETCH(bool, valid);
    QFETCH(bool, isAnd);
    QFETCH(bool, isRelational);
    QFETCH(int, level);

    const QueryCriterion c(zelbiId, map);
    QCOMPARE(c.valid, valid);
    QCOMPARE(c.isAnd, isAnd);
    QCOMPARE(c.isRelational, isRelational);
    QCOMPARE(c.level, level);
    QVariantList values;
    // The statement is empty exactly when the criterion is invalid, so an invalid criterion can
    // never be executed.
    QCOMPARE(c.statement(&values).isEmpty(), !valid);
}

// Dates are read as day.month.year at local midnight. For example, 24.12.2017 00:00 CET is 23:00
// UTC on the 23rd, which is 1514070000, half an hour before the fixture's 1514071800. In summer
// the offset is two hours, and any failed parse returns 0.
void TestQueryCriterion::dateToSeconds_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("seconds");
    QTest::addColumn<bool>("ok");

    QTest::newRow("winter, local midnight") << "24.12.2017" << qint64(1514070000) << true;
    QTest::newRow("summer, trimmed") << " 01.07.2017 " << qint64(1498860000) << true;
    QTest::newRow("day of the epoch") << "01.01.1970" << qint64(-3600) << true;
    QTest::newRow("ISO text") << "2017-12-24" << qint64(0) << false;
    QTest::newRow("no such day") << "31.02.2017" << qint64(0) << false;
    QTest::newRow("empty") << "" << qint64(0) << false;
}

void TestQueryCriterion::dateToSeconds()
{
    QFETCH(QString, text);
    QFETCH(qint64, seconds);
    QFETCH(bool, ok);

    // parsed starts as the opposite of the expected flag, so the comparison proves that
    // dateToSeconds writes the flag in both directions.
    bool parsed = !ok;
    QCOMPARE(QueryCriterion::dateToSeconds(text, &parsed), seconds);
    QCOMPARE(parsed, ok);
}

// Each row is one criterion on one zelbi. The expected ids are in the order the statement returns
// them.
void TestQueryCriterion::criterionKinds_data()
{
    QTest::addColumn<int>("zelbiId");
    QTest::addColumn<QString>("property");
    QTest::addColumn<QString>("op");
    QTest::addColumn<QVariant>("value");
    QTest::addColumn<QList<int>>("expected");

    using L = QList<int>;
    const L all{1, 2, 3, 4};
    const L none;

    // These rows match on the zelbi's own author. Zelbi 7 has author anna, so "anna" yields all
    // four of its highlights and "ben" yields none; zelbi 8 has author ben.
    QTest::newRow("QA =") << 7 << "QA" << "=" << QVariant("anna") << all;
    QTest::newRow("QA = other author") << 7 << "QA" << "=" << QVariant("ben") << none;
    QTest::newRow("QA != ") << 7 << "QA" << "!=" << QVariant("anna") << none;
    QTest::newRow("QA = on zelbi 8") << 8 << "QA" << "=" << QVariant("ben") << L{10};

    // These rows compare each highlight's author: ben wrote 2 and 4. The quoted value matches
    // nothing, which shows it is bound as a value and not spliced into SQL.
    QTest::newRow("HA =") << 7 << "HA" << "=" << QVariant("ben") << L{2, 4};
    QTest::newRow("HA !=") << 7 << "HA" << "!=" << QVariant("ben") << L{1, 3};
    QTest::newRow("HA = is case-sensitive") << 7 << "HA" << "=" << QVariant("Ben") << none;
    QTest::newRow("HA relational compares text as 0") << 7 << "HA" << "<=" << QVariant("zzz") << all;
    QTest::newRow("HA quote in value stays a value") << 7 << "HA" << "=" << QVariant("ben' OR '1'='1") << none;

    // These rows compare the highlight's sourceId: 1 and 4 are in source 1, 2 in source 2 and 3 in
    // source 3, so "< 2" gives {1, 4}. The text "1" matches like the number 1.
    QTest::newRow("ST =") << 7 << "ST" << "=" << QVariant(1) << L{1, 4};
    QTest::newRow("ST = as text") << 7 << "ST" << "=" << QVariant("1") << L{1, 4};
    QTest::newRow("ST !=") << 7 << "ST" << "!=" << QVariant(1) << L{2, 3};
    QTest::newRow("ST <") << 7 << "ST" << "<" << QVariant(2) << L{1, 4};
    QTest::newRow("ST <=") << 7 << "ST" << "<=" << QVariant("2") << L{1, 2, 4};
    QTest::newRow("ST >") << 7 << "ST" << ">" << QVariant(2) << L{3};
    QTest::newRow("ST >=") << 7 << "ST" << ">=" << QVariant(2) << L{2, 3};

    // Groups come from tbl_level_zelbi. Zelbi 7 is in groups 1 and 2, so "!= 1" still matches
    // through group 2. Zelbi 8 has only group 1, so it matches nothing. Zelbi 9 has no group, so
    // it matches "!=" but not "=".
    QTest::newRow("GR = group of the zelbi") << 7 << "GR" << "=" << QVariant(1) << all;
    QTest::newRow("GR = other group") << 7 << "GR" << "=" << QVariant(3) << none;
    QTest::newRow("GR != matches through another group") << 7 << "GR" << "!=" << QVariant(1) << all;
    QTest::newRow("GR != only group") << 8 << "GR" << "!=" << QVariant(1) << none;
    QTest::newRow("GR != without group") << 9 << "GR" << "!=" << QVariant(1) << L{20};
    QTest::newRow("GR = without group") << 9 << "GR" << "=" << QVariant(1) << none;

    // The property is a metadata key id. Key 4 holds 25 for source 1, 35 for source 2 and 9 for
    // source 3. "< 30" keeping source 3 shows a numeric comparison, since the text "9" sorts after
    // "30". Unknown or non-numeric keys leave the criterion valid but matching nothing.
    QTest::newRow("key =") << 7 << "4" << "=" << QVariant(25) << L{1, 4};
    QTest::newRow("key = text value") << 7 << "4" << "=" << QVariant("35") << L{2};
    QTest::newRow("key != tests only that key") << 7 << "4" << "!=" << QVariant("25") << L{2, 3};
    QTest::newRow("key < compares numbers") << 7 << "4" << "<" << QVariant("30") << L{1, 3, 4};
    QTest::newRow("key <=") << 7 << "4" << "<=" << QVariant(25) << L{1, 3, 4};
    QTest::newRow("key >") << 7 << "4" << ">" << QVariant(20) << L{1, 2, 4};
    QTest::newRow("key >=") << 7 << "4" << ">=" << QVariant(30) << L{2};
    QTest::newRow("text key") << 7 << "5" << "=" << QVariant("Bern") << L{1, 4};
    QTest::newRow("unknown key") << 7 << "99" << "=" << QVariant(25) << none;
    QTest::newRow("property not a number") << 7 << "abc" << "=" << QVariant(25) << none;
    QTest::newRow("property with SQL") << 7 << "4 OR 1=1" << "=" << QVariant(25) << none;

    // Local days in Berlin: highlight 1 on the 23rd, 2 and 3 on the 24th, 4 on the 25th.
    const QVariant christmasEve("24.12.2017");
    // The results fit a day that starts at 1514070000 and runs 86400 seconds. For example,
    // highlight 3 at 1514154600 falls before the next midnight at 1514156400. Text that is not a
    // date matches nothing, even with "!=".
    QTest::newRow("HD =") << 7 << "HD" << "=" << christmasEve << L{2, 3};
    QTest::newRow("HD !=") << 7 << "HD" << "!=" << christmasEve << L{1, 4};
    QTest::newRow("HD <") << 7 << "HD" << "<" << christmasEve << L{1};
    QTest::newRow("HD <=") << 7 << "HD" << "<=" << christmasEve << L{1, 2, 3};
    QTest::newRow("HD >") << 7 << "HD" << ">" << christmasEve << L{4};
    QTest::newRow("HD >=") << 7 << "HD" << ">=" << christmasEve << L{2, 3, 4};
    QTest::newRow("HD = trimmed") << 7 << "HD" << "=" << QVariant(" 25.12.2017 ") << L{4};
    QTest::newRow("HD = not a date") << 7 << "HD" << "=" << QVariant("2017-12-24") << none;
    QTest::newRow("HD != not a date") << 7 << "HD" << "!=" << QVariant("soon") << none;
    // Zelbi 7's timestamp 1514071800 is 00:30 on the 24th in local time but still the 23rd in UTC.
    // The empty result for 23.12.2017 therefore proves that zelbi dates are taken in local time.
    QTest::newRow("QD = zelbi's day") << 7 << "QD" << "=" << christmasEve << all;
    QTest::newRow("QD = day before in UTC only") << 7 << "QD" << "=" << QVariant("23.12.2017") << none;
    QTest::newRow("QD <") << 9 << "QD" << "<" << christmasEve << L{20};
    QTest::newRow("QD >") << 8 << "QD" << ">" << christmasEve << L{10};
}

void TestQueryCriterion::criterionKinds()
{
    QFETCH(int, zelbiId);
    QFETCH(QString, property);
    QFETCH(QString, op);
    QFETCH(QVariant, value);
    QFETCH(QList<int>, expected);

    QueryCriterion c(zelbiId, criterion(property, op, value));
    QVERIFY(c.valid);

    // Neither the ids nor the user's text end up in the statement.
    QVariantList bound;
    const QString sql = c.statement(&bound);
    // Any digit or quote in the SQL text fails this check, so the zelbi id, the key id and the
    // user's value must all travel in bound.
    QVERIFY2(!sql.contains(QRegularExpression(QStringLiteral("[0-9']"))), qPrintable(sql));

    MessageCapture log;
    c.executeQuery(m_file->db());
    // The log must stay empty because a failing statement is logged, as the failed-statement test
    // shows.
    QVERIFY2(log.messages().isEmpty(), qPrintable(log.messages().join(QLatin1Char('\n'))));
    QCOMPARE(idsOf(c.results), expected);
}

// Without a database argument, executeQuery and highlightsForZelbiIdAndCriteria take their
// connection from RecordConnection's provider. Each call gets m_file's connection and the provider
// is cleared afterwards, so no later test inherits it.
void TestQueryCriterion::executeQueryUsesTheThreadConnection()
{
    const QSqlDatabase db = m_file->db();
    RecordConnection::setProvider([db] { return db; });
    QueryCriterion c(7, criterion("ST", "=", 1));
    c.executeQuery();
    RecordConnection::setProvider(nullptr);
    QCOMPARE(idsOf(c.results), (QList<int>{1, 4}));

    RecordConnection::setProvider([db] { return db; });
    const QList<QVariantMap> found = highlightsForZelbiIdAndCriteria(7, {criterion("HA", "=", "ben")});
    RecordConnection::setProvider(nullptr);
    QCOMPARE(idsOf(found), (QList<int>{2, 4}));
}

void TestQueryCriterion::failedStatementIsLoggedAndMatchesNothing()
{
    // With no view to select from, the statement fails at execution.
    TestDatabase empty;  // no project tables, so no view
    QueryCriterion c(7, criterion("ST", "=", 1));
    MessageCapture log;
    c.executeQuery(empty.db());
    QVERIFY(c.results.isEmpty());
    QVERIFY(log.contains(QStringLiteral("QueryCriterion::executeQuery")));

    // Under OR a failed criterion adds nothing, under AND it empties the result.
    const QList<QVariantMap> ok = mapsOf({1, 4});
    // A failed criterion looks exactly like one that matched nothing, so OR keeps ok unchanged
    // while AND with it empties the result.
    QCOMPARE(QueryCriterion::mergeResults(ok, c.results, false), ok);
    QVERIFY(QueryCriterion::mergeResults(ok, c.results, true).isEmpty());
}

// AND walks the shorter list and keeps its maps that the other list also holds; with equal lengths
// it walks the second. For example, {1,2,3} and {3,2,4} give {3,2}. OR appends the second list's
// maps not already present: {3,1} with {2,1,4} gives {3,1,2,4}.
void TestQueryCriterion::mergeResults_data()
{
    QTest::addColumn<QList<int>>("first");
    QTest::addColumn<QList<int>>("second");
    QTest::addColumn<bool>("isAnd");
    QTest::addColumn<QList<int>>("expected");

    using L = QList<int>;
    QTest::newRow("AND walks the shorter first") << L{1, 2, 3} << L{3, 1} << true << L{3, 1};
    QTest::newRow("AND walks the shorter second") << L{3, 1} << L{1, 2, 3} << true << L{3, 1};
    QTest::newRow("AND same length walks second") << L{1, 2, 3} << L{3, 2, 4} << true << L{3, 2};
    QTest::newRow("AND compares whole maps") << L{1, 2} << L{-1, 2} << true << L{2};
    QTest::newRow("AND with empty") << L{1, 2} << L{} << true << L{};
    QTest::newRow("OR keeps first's order") << L{3, 1} << L{2, 1, 4} << false << L{3, 1, 2, 4};
    QTest::newRow("OR compares whole maps") << L{1} << L{-1} << false << L{1, -1};
    QTest::newRow("OR with empty first") << L{} << L{2, 1} << false << L{2, 1};
    QTest::newRow("OR both empty") << L{} << L{} << false << L{};
}

void TestQueryCriterion::mergeResults()
{
    QFETCH(QList<int>, first);
    QFETCH(QList<int>, second);
    QFETCH(bool, isAnd);
    QFETCH(QList<int>, expected);

    QCOMPARE(QueryCriterion::mergeResults(mapsOf(first), mapsOf(second), isAnd), mapsOf(expected));
}

// A criterion's junction joins it to the next one, so the last junction is unused. Level 1 groups
// neighbouring criteria first. For example, "(a AND b) OR c" gives {1,4}∩{2,4} = {4}, then OR {3}
// gives {4,3}. Level-0 folding from the right gives a AND ({2,4} ∪ {3}) = {4}.
void TestQueryCriterion::folding_data()
{
    QTest::addColumn<int>("zelbiId");
    QTest::addColumn<QVariantList>("criteria");
    QTest::addColumn<QList<int>>("expected");

    using L = QList<int>;
    const QString andJ = QStringLiteral(" AND");
    const QString orJ = QStringLiteral(" OR");
    // On zelbi 7: a = {1, 4}, b = {2, 4}, c = {3}, d = {1}.
    const auto a = [](const QString &j, int level) { return criterion("ST", "=", 1, j, level); };
    const auto b = [](const QString &j, int level) { return criterion("HA", "=", "ben", j, level); };
    const auto c = [](const QString &j, int level) { return criterion("ST", "=", 3, j, level); };
    const auto d = [](const QString &j, int level) { return criterion("HA", "=", "anna", j, level); };
    // The junction lacks its leading blank, which construction rejects, so the criterion is
    // dropped; a OR c then gives {1,4,3}.
    const QVariantMap invalid = criterion("ST", "=", 1, "AND", 0);

    QTest::newRow("one criterion") << 7 << QVariantList{a(andJ, 0)} << L{1, 4};
    QTest::newRow("a OR b lists a shared match once") << 7 << QVariantList{a(orJ, 0), b(andJ, 0)} << L{1, 4, 2};
    QTest::newRow("a AND b") << 7 << QVariantList{a(andJ, 0), b(orJ, 0)} << L{4};
    QTest::newRow("level 0 folds from the right: a AND (b OR c)")
            << 7 << QVariantList{a(andJ, 0), b(orJ, 0), c(andJ, 0)} << L{4};
    QTest::newRow("(a AND b) OR c") << 7 << QVariantList{a(andJ, 1), b(orJ, 1), c(andJ, 0)} << L{4, 3};
    QTest::newRow("(a OR b) AND d") << 7 << QVariantList{a(orJ, 1), b(andJ, 1), d(orJ, 0)} << L{1};
    QTest::newRow("a AND (b OR c)") << 7 << QVariantList{a(andJ, 0), b(orJ, 1), c(andJ, 1)} << L{4};
    QTest::newRow("a OR (b AND c)") << 7 << QVariantList{a(orJ, 0), b(andJ, 1), c(orJ, 1)} << L{1, 4};
    QTest::newRow("(a AND b AND d) OR c")
            << 7 << QVariantList{a(andJ, 1), b(andJ, 1), d(orJ, 1), c(andJ, 0)} << L{3};
    QTest::newRow("c OR (a AND b) AND d")
            << 7 << QVariantList{c(orJ, 0), a(andJ, 1), b(andJ, 1), d(andJ, 0)} << L{3};
    QTest::newRow("invalid criterion left out") << 7 << QVariantList{a(orJ, 0), invalid, c(andJ, 0)} << L{1, 4, 3};
    QTest::newRow("no criteria: every highlight") << 7 << QVariantList{} << L{1, 2, 3, 4};
    // Criteria at level 2 are invalid too, and when no valid criterion is left every highlight of
    // the zelbi is returned, unlike zelbi 0, which always yields nothing.
    QTest::newRow("only invalid: every highlight") << 7 << QVariantList{invalid, criterion("ST", "=", 1, andJ, 2)}
                                                   << L{1, 2, 3, 4};
    QTest::newRow("no criteria, other zelbi") << 9 << QVariantList{} << L{20};
    QTest::newRow("zelbi 0") << 0 << QVariantList{} << L{};
    QTest::newRow("zelbi 0 with criteria") << 0 << QVariantList{a(andJ, 0)} << L{};
}

void TestQueryCriterion::folding()
{
    QFETCH(int, zelbiId);
    QFETCH(QVariantList, criteria);
    QFETCH(QList<int>, expected);

    // Uses the overload with an explicit database, so no provider is needed.
    QCOMPARE(idsOf(highlightsForZelbiIdAndCriteria(zelbiId, criteria, m_file->db())), expected);
}

// The first criterion is rejected for its junction without a blank. It is logged once and left
// out, leaving only {3} from the second.
void TestQueryCriterion::invalidCriteriaAreLogged()
{
    MessageCapture log;
    const QList<QVariantMap> found =
            highlightsForZelbiIdAndCriteria(7, {criterion("ST", "=", 1, "AND"), criterion("ST", "=", 3)}, m_file->db());
    QCOMPARE(idsOf(found), QList<int>{3});
    QCOMPARE(log.messages().size(), 1);
    QVERIFY(log.messages().first().startsWith(QLatin1String("Invalid criterion:")));
}

// The connection is registered but never opened. Both an empty and a non-empty list of criteria
// must yield an empty result instead of an error.
void TestQueryCriterion::closedConnectionGivesNothing()
{
    const QString name = QStringLiteral("closed-connection");
    {
        QSqlDatabase closed = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        closed.setDatabaseName(m_file->path());
        QVERIFY(highlightsForZelbiIdAndCriteria(7, {}, closed).isEmpty());
        QVERIFY(highlightsForZelbiIdAndCriteria(7, {criterion("ST", "=", 1)}, closed).isEmpty());
    }
    // Called after the scope ends, because Qt warns when a connection is removed while a
    // QSqlDatabase copy of it is still alive.
    QSqlDatabase::removeDatabase(name);
}

// highlightFromQuery returns an empty map unless the query is on a row. Each value is compared as
// text, so differences between integer and string types do not matter.
void TestQueryCriterion::highlightMap()
{
    QSqlQuery query(m_file->db());
    QVERIFY(query.exec(QStringLiteral("SELECT * FROM v_highlights_query WHERE highlightId = 2")));
    QVERIFY(highlightFromQuery(query, false).isEmpty());  // not on a row yet
    QVERIFY(query.next());

    // The colour is the zelbi's: highlights have none of their own.
    const QVariantMap expected{{QStringLiteral("highlightId"), 2},       {QStringLiteral("sourceId"), 2},
                               {QStringLiteral("zelbiId"), 7},           {QStringLiteral("questionId"), 1},
                               {QStringLiteral("author"), "ben"},         {QStringLiteral("timestamp"), 1514071800},
                               {QStringLiteral("color"), "#ff0000"},      {QStringLiteral("start"), 10},
                               {QStringLiteral("length"), 6}};
    const QVariantMap map = highlightFromQuery(query, false);
    QCOMPARE(map.keys(), expected.keys());
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QCOMPARE(map.value(it.key()).toString(), it.value().toString());

    // A windowed query supplies re-based positions; a missing column is logged and kept.
    QVERIFY(query.exec(QStringLiteral(
            "SELECT 3 AS offsetStart, 4 AS offsetLength, * FROM tbl_highlight WHERE highlightId = 2")));
    QVERIFY(query.next());
    MessageCapture log;
    // With true, start and length come from offsetStart and offsetLength (3 and 4), not the row's
    // 10 and 6. tbl_highlight has no color column, so the key is kept with an invalid value and
    // one message is logged.
    const QVariantMap windowed = highlightFromQuery(query, true);
    QCOMPARE(windowed.value(QStringLiteral("start")).toInt(), 3);
    QCOMPARE(windowed.value(QStringLiteral("length")).toInt(), 4);
    QVERIFY(windowed.contains(QStringLiteral("color")));
    QVERIFY(!windowed.value(QStringLiteral("color")).isValid());
    QCOMPARE(log.messages().size(), 1);
    QVERIFY(log.messages().first().startsWith(QLatin1String("Query has no value for color")));
}

// TZ must be set before QCoreApplication and before any test reads the local zone; otherwise the
// date rows would depend on the machine's zone.
int main(int argc, char *argv[])
{
    // Before anything reads the local zone: the date criteria must hold east of UTC,
    // where local midnight still falls on the previous UTC day.
    qputenv("TZ", "Europe/Berlin");
#ifdef Q_OS_WIN
    // The C runtime caches the zone, so it must re-read TZ here for local conversions to see
    // Europe/Berlin.
    _tzset();
#else
    tzset();
#endif
    QCoreApplication app(argc, argv);
    TestQueryCriterion test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_querycriterion.moc"
