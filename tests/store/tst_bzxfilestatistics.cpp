#include "bzxfile.h"
#include "messagecapture.h"
#include "projectconnections.h"
#include "queryproject.h"
#include "testwaits.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// Three sources, two questions, three answers, three zelbis (the third without highlights), five
// highlights by "ann", "bob", no author and the empty author, and metadata links on keys
// "age" (two of three sources), "city" (every source), "unused" (none) and "mood" (one),
// plus a link to a key and value that no longer exist. Zelbi 1 belongs to two groups and
// source 1 has three links, so the query view repeats their highlights.
const char *const projectSql =
        "INSERT INTO tbl_source (sourceId, title, timestamp) VALUES (1, 'Alpha', 100), (2, 'Beta', 200),"
        " (3, 'Gamma', 150);\n"
        "INSERT INTO tbl_question (questionId, question, questionOrder) VALUES (1, 'Q1', 1), (2, 'Q2', 2);\n"
        "INSERT INTO tbl_question_answer (answerId, sourceId, questionId, answer) VALUES"
        " (1, 1, 1, '0123456789012345678901234567890123456789'), (2, 2, 1, '0123456789012345678901234567890'),"
        " (3, 2, 2, '0123456789');\n"
        "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, color, title, timestamp) VALUES"
        " (1, -1, '#ff0000', 'red', 300), (2, -1, '#00ff00', 'green', 50), (3, -1, '#0000ff', 'blue', 10);\n"
        "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length, author, timestamp)"
        " VALUES (1, 1, 1, 1, 0, 10, 'ann', 400), (2, 1, 1, 1, 20, 5, 'bob', 110), (3, 1, 2, 1, 5, 12, NULL, 120),"
        " (4, 2, 1, 1, 8, 4, 'ann', 130), (5, 2, 2, 2, 0, 6, '', 140);\n"
        "INSERT INTO tbl_source_metadata_key (keyId, key) VALUES (1, 'age'), (2, 'city'), (4, 'unused'),"
        " (5, 'mood');\n"
        "INSERT INTO tbl_source_metadata_value (valueId, keyId, value) VALUES (1, 1, '30'), (2, 1, '40'),"
        " (3, 2, 'Paris'), (4, 2, 'Rome'), (5, 4, 'x'), (6, 5, 'happy');\n"
        "INSERT INTO tbl_source_metadata (metadataId, sourceId, keyId, valueId, author, timestamp) VALUES"
        " (1, 1, 1, 1, 'ann', 500), (2, 2, 1, 2, 'bob', 90), (3, 1, 2, 3, 'cid', 80), (4, 2, 2, 3, 'cid', 70),"
        " (5, 3, 2, 4, 'cid', 60), (6, 1, 5, 6, 'cid', 55), (7, 3, 6, 98, 'cid', 45);\n"
        "INSERT INTO tbl_level (level, levelDescription) VALUES (1, 'one'), (2, 'two');\n"
        "INSERT INTO tbl_level_zelbi (id, level, zelbiId) VALUES (1, 1, 1), (2, 2, 1)";

QVariantMap authorEntry(const QString &author, double coverage, int count, double share)
{
    return {{"author", author}, {"coverage", coverage}, {"count", count}, {"share", share}};
}

QVariantMap zelbiEntry(int zelbiId, double coverage, int count)
{
    return {{"zelbiId", zelbiId}, {"coverage", coverage}, {"count", count}};
}

QVariantMap overviewEntry(const QString &value, const QVariant &valueFactor, int valueOccurrences,
                          int keyOccurrences, const QVariant &keyFactor, int sourcesCount, int sourcesOccurrences)
{
    return {{"value", value},
            {"valueFactor", valueFactor},
            {"valueOccurrences", valueOccurrences},
            {"keyOccurrences", keyOccurrences},
            {"keyFactor", keyFactor},
            {"sourcesCount", sourcesCount},
            {"sourcesOccurrences", sourcesOccurrences}};
}

QVariantMap zelbiOverviewEntry(const QString &value, int occurrences, int highlights)
{
    const double factor = double(occurrences) / highlights;
    return {{"keyFactor", factor}, {"valueFactor", factor}, {"value", value}, {"valueOccurrences", occurrences}};
}

QVariantList idsOf(const QVariantList &maps, const char *key)
{
    QVariantList ids;
    for (const QVariant &map : maps)
        ids.append(map.toMap().value(QString::fromLatin1(key)));
    return ids;
}

} // namespace

class TestBZXFileStatistics : public QObject
{
    Q_OBJECT

private slots:
    void highlightLists();
    void windowClipping_data();
    void windowClipping();
    void asynchronousWindowCarriesGeneration();
    void coverage_data();
    void coverage();
    void coverageWithoutHighlights();
    void countsAndPerSourceOverview();
    void countsWithChildren_data();
    void countsWithChildren();
    void metadataForReport();
    void metadataOverviewForKeyId_data();
    void metadataOverviewForKeyId();
    void metadataOverviewWithoutSources();
    void metadataOverviewForKeyAndZelbis_data();
    void metadataOverviewForKeyAndZelbis();
    void lastModification();
    void criteriaSearch();
    void closedProjectGivesEmptyResults();
};

void TestBZXFileStatistics::highlightLists()
{
    QueryProject project;
    QVERIFY(project.isReady());
    QVERIFY(project.exec(projectSql));
    BZXFile *store = BZXFile::instance();

    const QVariantList all = store->highlights();
    QCOMPARE(idsOf(all, "zelbiId"), (QVariantList{1, 1, 1, 2, 2}));
    QVariantList ids = idsOf(all, "highlightId");
    std::sort(ids.begin(), ids.end(), [](const QVariant &a, const QVariant &b) { return a.toInt() < b.toInt(); });
    QCOMPARE(ids, (QVariantList{1, 2, 3, 4, 5}));
    // Each map carries its zelbi's colour and the stored positions.
    QVariantMap highlightOne;
    for (const QVariant &map : all) {
        if (map.toMap().value("highlightId").toInt() == 1)
            highlightOne = map.toMap();
    }
    QCOMPARE(toJson(highlightOne), toJson(QVariantMap{{"highlightId", 1},
                                                      {"sourceId", 1},
                                                      {"zelbiId", 1},
                                                      {"questionId", 1},
                                                      {"author", "ann"},
                                                      {"timestamp", 400},
                                                      {"color", "#ff0000"},
                                                      {"start", 0},
                                                      {"length", 10}}));

    const QVariantList ofSource = store->highlights(2);
    QCOMPARE(idsOf(ofSource, "highlightId"), (QVariantList{3, 5}));
    QCOMPARE(idsOf(ofSource, "color"), (QVariantList{"#ff0000", "#00ff00"}));
    QVERIFY(store->highlights(3).isEmpty());
}

void TestBZXFileStatistics::windowClipping_data()
{
    QTest::addColumn<int>("sourceId");
    QTest::addColumn<int>("questionId");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("expected");  // "start+length" in the window, or empty

    // The window is [10, 20) of source 1, question 1.
    QTest::newRow("inside") << 1 << 1 << 12 << 3 << "2+3";
    QTest::newRow("straddles the start") << 1 << 1 << 5 << 10 << "0+5";
    QTest::newRow("straddles the end") << 1 << 1 << 15 << 10 << "5+5";
    QTest::newRow("covers the window") << 1 << 1 << 0 << 40 << "0+10";
    QTest::newRow("same as the window") << 1 << 1 << 10 << 10 << "0+10";
    QTest::newRow("ends at the offset") << 1 << 1 << 5 << 5 << "";
    QTest::newRow("starts at the window's end") << 1 << 1 << 20 << 5 << "";
    QTest::newRow("before") << 1 << 1 << 0 << 3 << "";
    QTest::newRow("after") << 1 << 1 << 30 << 3 << "";
    QTest::newRow("other question") << 1 << 2 << 12 << 3 << "";
    QTest::newRow("other source") << 2 << 1 << 12 << 3 << "";
}

void TestBZXFileStatistics::windowClipping()
{
    QFETCH(int, sourceId);
    QFETCH(int, questionId);
    QFETCH(int, start);
    QFETCH(int, length);
    QFETCH(QString, expected);

    QueryProject project;
    QVERIFY(project.isReady());
    QVERIFY(project.exec(QStringLiteral("INSERT INTO tbl_zelbi (zelbiId, color) VALUES (1, '#123456');\n"
                                        "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start,"
                                        " length) VALUES (7, 1, %1, %2, %3, %4)")
                                 .arg(sourceId)
                                 .arg(questionId)
                                 .arg(start)
                                 .arg(length)));

    const QVariantList window = BZXFile::instance()->highlights(1, 1, 10, 10);
    if (expected.isEmpty()) {
        QCOMPARE(window, QVariantList());
        return;
    }
    QCOMPARE(window.size(), 1);
    const QVariantMap map = window.first().toMap();
    QCOMPARE(QStringLiteral("%1+%2").arg(map.value("start").toInt()).arg(map.value("length").toInt()), expected);
    QCOMPARE(map.value("highlightId").toInt(), 7);
    QCOMPARE(map.value("color").toString(), QStringLiteral("#123456"));
}

void TestBZXFileStatistics::asynchronousWindowCarriesGeneration()
{
    QueryProject project;
    QVERIFY(project.isReady());
    QVERIFY(project.exec(projectSql));
    BZXFile *store = BZXFile::instance();
    QSignalSpy fetched(store, &BZXFile::highlightsModelAsyncFetched);

    store->highlightsModelAsync(1, 1, 5, 10);
    QTRY_COMPARE_WITH_TIMEOUT(fetched.count(), 1, TestWaits::generousMs);
    const QList<QVariant> arguments = fetched.takeFirst();
    QCOMPARE(arguments.mid(0, 4), (QList<QVariant>{1, 1, 5, 10}));
    QCOMPARE(toJson(arguments.at(4)), toJson(store->highlights(1, 1, 5, 10)));
    QCOMPARE(idsOf(arguments.at(4).toList(), "highlightId").size(), 2);

    // A request made for an earlier project is dropped instead of reported.
    const quint64 generation = store->connections()->generation();
    store->fetchHighlightsModel(1, 1, 5, 10, generation - 1);
    store->fetchHighlightsModel(1, 1, 5, 10, generation);
    QCOMPARE(fetched.count(), 1);
}

void TestBZXFileStatistics::coverage_data()
{
    QTest::addColumn<int>("totalLength");
    QTest::addColumn<QVariantList>("byAuthor");
    QTest::addColumn<QVariantList>("byZelbi");
    QTest::addColumn<QVariantList>("byZelbiAndAuthor");

    // Summed lengths: no author (NULL and empty) 18, ann 14, bob 5, all 37; zelbi 1 has 27
    // (no author 12, ann 10, bob 5), zelbi 2 has 10 (empty author 6, ann 4), zelbi 3 none.
    const auto table = [](int total) {
        const auto pct = [total](double part) { return total != 0 ? part / total * 100.0 : 0.0; };
        const QVariantList byAuthor{authorEntry("[UNKNOWN]", pct(18), 2, 18.0 / 37 * 100),
                                    authorEntry("ann", pct(14), 2, 14.0 / 37 * 100),
                                    authorEntry("bob", pct(5), 1, 5.0 / 37 * 100)};
        const QVariantList byZelbi{zelbiEntry(1, pct(27), 3), zelbiEntry(2, pct(10), 2), zelbiEntry(3, 0.0, 0)};
        const QVariantList byZelbiAndAuthor{
                QVariantMap{{"zelbiId", 1},
                            {"authors", QVariantList{authorEntry("[UNKNOWN]", pct(12), 1, 12.0 / 27 * 100),
                                                     authorEntry("ann", pct(10), 1, 10.0 / 27 * 100),
                                                     authorEntry("bob", pct(5), 1, 5.0 / 27 * 100)}}},
                QVariantMap{{"zelbiId", 2},
                            {"authors", QVariantList{authorEntry("[UNKNOWN]", pct(6), 1, 6.0 / 10 * 100),
                                                     authorEntry("ann", pct(4), 1, 4.0 / 10 * 100)}}}};
        return std::make_tuple(byAuthor, byZelbi, byZelbiAndAuthor);
    };
    for (int total : {100, 400, 0}) {
        const auto expected = table(total);
        QTest::addRow("total length %d", total)
                << total << std::get<0>(expected) << std::get<1>(expected) << std::get<2>(expected);
    }
}

void TestBZXFileStatistics::coverage()
{
    QFETCH(int, totalLength);
    QFETCH(QVariantList, byAuthor);
    QFETCH(QVariantList, byZelbi);
    QFETCH(QVariantList, byZelbiAndAuthor);

    QueryProject project;
    QVERIFY(project.isReady());
    QVERIFY(project.exec(projectSql));
    BZXFile *store = BZXFile::instance();
    QCOMPARE(toJson(store->highlightsCoverageByAuthor(totalLength)), toJson(byAuthor));
    QCOMPARE(toJson(store->highlightsCoverageByZelbi(totalLength)), toJson(byZelbi));
    QCOMPARE(toJson(store->highlightsCoverageByZelbiAndAuthor(totalLength)), toJson(byZelbiAndAuthor));
}

void TestBZXFileStatistics::coverageWithoutHighlights()
{
    QueryProject project;
    QVERIFY(project.isReady());
    QVERIFY(project.exec("INSERT INTO tbl_zelbi (zelbiId) VALUES (4), (2)"));
    BZXFile *store = BZXFile::instance();
    QCOMPARE(store->highlights(), QVariantList());
    QCOMPARE(store->highlightsCoverageByAuthor(100), QVariantList());
    QCOMPARE(store->highlightsCoverageByZelbiAndAuthor(100), QVariantList());
    QCOMPARE(toJson(store->highlightsCoverageByZelbi(100)),
             toJson(QVariantList{zelbiEntry(2, 0.0, 0), zelbiEntry(4, 0.0, 0)}));
    QCOMPARE(store->maxHighlightsCount(), 0);
    QCOMPARE(store->totalHighlightsCount(), 0);
}

void TestBZXFileStatistics::countsAndPerSourceOverview()
{
    QueryProject project;
    QVERIFY(project.isReady());
    QVERIFY(project.exec(projectSql));
    QVERIFY(project.loadModels());
    BZXFile *store = BZXFile::instance();

    QCOMPARE(store->maxHighlightsCount(), 3);
    QCOMPARE(store->totalHighlightsCount(), 5);
    QCOMPARE(store->totalHighlightsCountByZelbiIdAndSourceId(1, 1), 2);
    QCOMPARE(store->totalHighlightsCountByZelbiIdAndSourceId(1, 2), 1);
    QCOMPARE(store->totalHighlightsCountByZelbiIdAndSourceId(3, 1), 0);
    QCOMPARE(store->highlightsCountForZelbi(1), 3);
    QCOMPARE(store->highlightsCountForZelbi(2), 2);
    QCOMPARE(store->highlightsCountForZelbi(3), 0);
    QCOMPARE(store->highlightsCountForZelbi(99), 0);

    // Distinct highlights, although the view repeats them per group and metadata link.
    const auto entry = [](const QString &title, int ofZelbi, int ofSource) {
        return QVariantMap{{"sourceTitle", title}, {"zelbiHighlights", ofZelbi}, {"sourceHighlights", ofSource}};
    };
    QCOMPARE(toJson(store->highlightsOverviewPerSourceForZelbi(1)),
             toJson(QVariantList{entry("Alpha", 2, 3), entry("Beta", 1, 2)}));
    QCOMPARE(toJson(store->highlightsOverviewPerSourceForZelbi(2)),
             toJson(QVariantList{entry("Alpha", 1, 3), entry("Beta", 1, 2)}));
    QCOMPARE(store->highlightsOverviewPerSourceForZelbi(3), QVariantList());
}

void TestBZXFileStatistics::countsWithChildren_data()
{
    QTest::addColumn<int>("zelbiId");
    QTest::addColumn<int>("count");
    // Green (2, two highlights) and 4 are children of red (1, three); 5 is 4's child and
    // 6 is 5's: red counts its grandchildren but not further down.
    QTest::newRow("children and grandchildren") << 1 << 7;
    QTest::newRow("middle of a chain") << 4 << 4;
    QTest::newRow("one child") << 5 << 3;
    QTest::newRow("leaf") << 6 << 2;
    QTest::newRow("child without children") << 2 << 2;
    QTest::newRow("no highlights") << 3 << 0;
    QTest::newRow("no such zelbi") << 99 << 0;
}

void TestBZXFileStatistics::countsWithChildren()
{
    QFETCH(int, zelbiId);
    QFETCH(int, count);
    QueryProject project;
    QVERIFY(project.isReady());
    QVERIFY(project.exec(projectSql));
    QVERIFY(project.exec(
            "UPDATE tbl_zelbi SET parentZelbiId = 1 WHERE zelbiId = 2;\n"
            "INSERT INTO tbl_zelbi (zelbiId, parentZelbiId, color, title, timestamp) VALUES"
            " (4, 1, '#111111', 'four', 20), (5, 4, '#222222', 'five', 30), (6, 5, '#333333', 'six', 40);\n"
            "INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, start, length, author, timestamp)"
            " VALUES (6, 4, 1, 1, 30, 2, 'ann', 150), (7, 5, 1, 1, 33, 2, 'ann', 150), (8, 6, 2, 1, 20, 2, 'ann', 150),"
            " (9, 6, 2, 1, 24, 2, 'ann', 150)"));
    QVERIFY(project.loadModels());
    QCOMPARE(BZXFile::instance()->highlightsCountWithChildren(zelbiId), count);
}

void TestBZXFileStatistics::metadataForReport()
{
    QueryProject project;
    QVERIFY(project.isReady());
    QVERIFY(project.exec(projectSql));
    BZXFile *store = BZXFile::instance();

    const auto entry = [](const QVariant &key, const QVariant &value, int keyId, int valueId, const QString &author,
                          int timestamp, int metadataId) {
        return QVariantMap{{"key", key},       {"value", value},         {"keyId", keyId},
                           {"valueId", valueId}, {"sourceId", 2},        {"author", author},
                           {"timestamp", timestamp}, {"metadataId", metadataId}};
    };
    QCOMPARE(toJson(store->metadataForReport(2)),
             toJson(QVariantList{entry("age", "40", 1, 2, "bob", 90, 2), entry("city", "Paris", 2, 3, "cid", 70, 4)}));
    // A link whose key and value rows are gone still gives its entry, with NULL texts.
    const QVariantList gamma = store->metadataForReport(3);
    QCOMPARE(idsOf(gamma, "metadataId"), (QVariantList{5, 7}));
    QVERIFY(gamma.at(1).toMap().value("key").isNull());
    QVERIFY(gamma.at(1).toMap().value("value").isNull());
    QCOMPARE(gamma.at(1).toMap().size(), 8);
    QCOMPARE(store->metadataForReport(9), QVariantList());
}

void TestBZXFileStatistics::metadataOverviewForKeyId_data()
{
    QTest::addColumn<int>("keyId");
    QTest::addColumn<QVariantList>("expected");

    const double third = 1.0 / 3;
    // Every source has a city: the view's rows as they are.
    QTest::newRow("every source has a value")
            << 2
            << QVariantList{overviewEntry("Paris", 2.0 / 3, 2, 3, 2.0 / 3, 3, 3),
                            overviewEntry("Rome", third, 1, 3, third, 3, 3)};
    // One source of three has no age: "Not Defined" takes it, every key count gains one
    // and the key factors are shared anew.
    QTest::newRow("one source without a value")
            << 1
            << QVariantList{overviewEntry("30", third, 1, 3, third, 3, 2), overviewEntry("40", third, 1, 3, third, 3, 2),
                            overviewEntry("Not Defined", third, 1, 3, third, 3, 2)};
    QTest::newRow("key no source uses") << 4 << QVariantList{overviewEntry("Not Defined", 1, 3, 3, 1, 3, 3)};
    QTest::newRow("unknown key") << 77 << QVariantList{overviewEntry("Not Defined", 1, 3, 3, 1, 3, 3)};
}

void TestBZXFileStatistics::metadataOverviewForKeyId()
{
    QFETCH(int, keyId);
    QFETCH(QVariantList, expected);

    QueryProject project;
    QVERIFY(project.isReady());
    QVERIFY(project.exec(projectSql));
    const QVariantList overview = BZXFile::instance()->metadataOverviewForKeyId(keyId);
    QCOMPARE(toJson(overview), toJson(expected));
    if (expected.size() == 1) {
        // The report page tells the whole-key entry by its integer factors.
        QCOMPARE(overview.first().toMap().value("valueFactor").type(), QVariant::Int);
        QCOMPARE(overview.first().toMap().value("keyFactor").type(), QVariant::Int);
    }
}

void TestBZXFileStatistics::metadataOverviewWithoutSources()
{
    QueryProject project;
    QVERIFY(project.isReady());
    QVERIFY(project.exec("INSERT INTO tbl_source_metadata_key (keyId, key) VALUES (1, 'age')"));
    QCOMPARE(toJson(BZXFile::instance()->metadataOverviewForKeyId(1)),
             toJson(QVariantList{overviewEntry("Not Defined", 1, 0, 0, 1, 0, 0)}));
}

void TestBZXFileStatistics::metadataOverviewForKeyAndZelbis_data()
{
    QTest::addColumn<int>("keyId");
    QTest::addColumn<QList<int>>("zelbiIds");
    QTest::addColumn<QVariantList>("expected");

    // Zelbi 1 codes source 1 twice and source 2 once, zelbi 2 each once.
    QTest::newRow("values by text") << 1 << QList<int>{1}
                                    << QVariantList{zelbiOverviewEntry("30", 2, 3), zelbiOverviewEntry("40", 1, 3)};
    QTest::newRow("two zelbis") << 1 << QList<int>{2, 1}
                                << QVariantList{zelbiOverviewEntry("30", 3, 5), zelbiOverviewEntry("40", 2, 5)};
    QTest::newRow("a zelbi listed twice counts twice")
            << 1 << QList<int>{2, 2} << QVariantList{zelbiOverviewEntry("30", 2, 4), zelbiOverviewEntry("40", 2, 4)};
    QTest::newRow("highlights in a source without the key")
            << 5 << QList<int>{1}
            << QVariantList{zelbiOverviewEntry("happy", 2, 3), zelbiOverviewEntry("Not Defined", 1, 3)};
    QTest::newRow("no source has the key") << 4 << QList<int>{1, 2}
                                           << QVariantList{zelbiOverviewEntry("Not Defined", 5, 5)};
    QTest::newRow("zelbi without highlights") << 1 << QList<int>{3} << QVariantList();
    QTest::newRow("no zelbis") << 1 << QList<int>() << QVariantList();
}

void TestBZXFileStatistics::metadataOverviewForKeyAndZelbis()
{
    QFETCH(int, keyId);
    QFETCH(QList<int>, zelbiIds);
    QFETCH(QVariantList, expected);

    QueryProject project;
    QVERIFY(project.isReady());
    QVERIFY(project.exec(projectSql));
    QVERIFY(project.loadModels());
    QCOMPARE(toJson(BZXFile::instance()->metadataOverviewForKeyAndZelbiId(keyId, zelbiIds)), toJson(expected));
}

void TestBZXFileStatistics::lastModification()
{
    BZXFile *store = BZXFile::instance();
    {
        QueryProject project;
        QVERIFY(project.isReady());
        QVERIFY(project.exec(projectSql));
        QCOMPARE(store->getLastModification(), qlonglong(500));
    }
    {
        // The empty metadata table does not blank the newest of the others.
        QueryProject project;
        QVERIFY(project.isReady());
        QVERIFY(project.exec("INSERT INTO tbl_zelbi (zelbiId, timestamp) VALUES (1, 30);\n"
                             "INSERT INTO tbl_source (sourceId, timestamp) VALUES (1, 20);\n"
                             "INSERT INTO tbl_highlight (highlightId, zelbiId, timestamp) VALUES (1, 1, 40)"));
        QCOMPARE(store->getLastModification(), qlonglong(40));
    }
    {
        QueryProject project;
        QVERIFY(project.isReady());
        QCOMPARE(store->getLastModification(), qlonglong(0));
    }
    MessageCapture messages;
    QCOMPARE(store->getLastModification(), qlonglong(-1));
    QVERIFY(messages.contains("Could not execute query for last modification!"));
}

void TestBZXFileStatistics::criteriaSearch()
{
    QueryProject project;
    QVERIFY(project.isReady());
    QVERIFY(project.exec(projectSql));
    BZXFile *store = BZXFile::instance();

    QVariantList all = idsOf(store->highlightsForZelbiIdAndCriteria(1, {}), "highlightId");
    std::sort(all.begin(), all.end(), [](const QVariant &a, const QVariant &b) { return a.toInt() < b.toInt(); });
    QCOMPARE(all, (QVariantList{1, 2, 3}));
    const QVariantMap byAnn{{"level", 0},         {"value", "ann"},   {"operator", "="},
                            {"junctionOperator", " AND"}, {"property", "HA"}, {"propertyType", "HA"},
                            {"propertyName", "Highlight author"}};
    const QVariantList found = store->highlightsForZelbiIdAndCriteria(1, {byAnn});
    QCOMPARE(idsOf(found, "highlightId"), (QVariantList{1}));
    QCOMPARE(found.first().toMap().value("length").toInt(), 10);
}

void TestBZXFileStatistics::closedProjectGivesEmptyResults()
{
    BZXFile *store = BZXFile::instance();
    QVERIFY(!store->isOpened());
    QCOMPARE(store->highlights(), QVariantList());
    QCOMPARE(store->highlights(1), QVariantList());
    QCOMPARE(store->highlights(1, 1, 0, 10), QVariantList());
    QCOMPARE(store->highlightsCoverageByAuthor(10), QVariantList());
    QCOMPARE(store->highlightsCoverageByZelbi(10), QVariantList());
    QCOMPARE(store->highlightsCoverageByZelbiAndAuthor(10), QVariantList());
    QCOMPARE(store->highlightsOverviewPerSourceForZelbi(1), QVariantList());
    QCOMPARE(store->metadataForReport(1), QVariantList());
    QCOMPARE(store->metadataOverviewForKeyId(1), QVariantList());
    QCOMPARE(store->metadataOverviewForKeyAndZelbiId(1, {1}), QVariantList());
    QCOMPARE(store->highlightsForZelbiIdAndCriteria(1, {}), QVariantList());
    QCOMPARE(store->maxHighlightsCount(), 0);
    QCOMPARE(store->totalHighlightsCount(), 0);
    QCOMPARE(store->totalHighlightsCountByZelbiIdAndSourceId(1, 1), 0);
}

QTEST_GUILESS_MAIN(TestBZXFileStatistics)
#include "tst_bzxfilestatistics.moc"
