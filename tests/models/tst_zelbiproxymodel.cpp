#include "bzxfile.h"
#include "modelfixture.h"
#include "sharedmodels.h"
#include "zelbimodel.h"
#include "zelbiproxymodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

namespace {
ZelbiModel *sharedZelbis()
{
    return qobject_cast<ZelbiModel *>(BZXFile::instance()->getZelbiModel());
}

Zelbi makeDatedZelbi(int zelbiId, const QString &title, const QString &date)
{
    Zelbi zelbi = makeZelbi(zelbiId, -1, title);
    zelbi.setTimestamp(QDateTime::fromString(date, Qt::ISODate));
    return Zelbi(zelbi);
}

QList<int> shownKeys(const ZelbiProxyModel &proxy)
{
    QList<int> keys;
    for (int row = 0; row < proxy.rowCount(); ++row)
        keys.append(proxy.get(row).value(QStringLiteral("zelbiId")).toInt());
    return keys;
}

// Waits for the zelbi model's highlight count refreshes (on its own pool, a child of the
// model) and delivers their notifications, so that counts are current and no refresh
// still reads the project when a test closes it.
void settleCounts(ZelbiModel *zelbis)
{
    if (auto *pool = zelbis->findChild<QThreadPool *>())
        pool->waitForDone();
    QCoreApplication::processEvents();
}

void addHighlights(TestDatabase &file, int zelbiId, int count)
{
    static int highlightId = 0;
    for (int i = 0; i < count; ++i)
        QVERIFY(file.exec(QStringLiteral("INSERT INTO tbl_highlight (highlightId, zelbiId, sourceId, questionId, "
                                         "start, length) VALUES (%1, %2, 1, 1, 0, 1)")
                                  .arg(++highlightId)
                                  .arg(zelbiId)));
}
} // namespace

class TestZelbiProxyModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void filtersByParent();
    void countFollowsRows();
    void rowsAsMaps();
    void sortTypes_data();
    void sortTypes();
    void sortTypeChanges();
    void resortsWhenHighlightCountsArrive();
    void manualOrder();
    void manualOrderOff_data();
    void manualOrderOff();
    void manualOrderIgnoresSourceChanges();

private:
    ZelbiModel *m_zelbis = nullptr;
};

void TestZelbiProxyModel::initTestCase()
{
    SharedModels factory;
    BZXFile::instance()->initModels(factory);
    m_zelbis = sharedZelbis();
    QVERIFY(m_zelbis);
}

void TestZelbiProxyModel::init()
{
    settleCounts(m_zelbis);
    m_zelbis->setList({});
}

void TestZelbiProxyModel::filtersByParent()
{
    m_zelbis->setList({makeZelbi(1, -1, "a"), makeZelbi(2, -1, "b"), makeZelbi(3, 1, "c"), makeZelbi(4, 1, "d"),
                       makeZelbi(5, 3, "e")});
    ZelbiProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy parentChanged(&proxy, &ZelbiProxyModel::parentZelbiIdChanged);

    QCOMPARE(proxy.parentZelbiId(), -1);
    QCOMPARE(shownKeys(proxy), (QList<int>{1, 2}));
    proxy.setParentZelbiId(1);
    QCOMPARE(shownKeys(proxy), (QList<int>{3, 4}));
    proxy.setParentZelbiId(1);
    QCOMPARE(parentChanged.count(), 1);
    proxy.setParentZelbiId(3);
    QCOMPARE(shownKeys(proxy), (QList<int>{5}));
    proxy.setParentZelbiId(5);
    QCOMPARE(proxy.rowCount(), 0);

    // A reparented zelbi moves between the proxies of its old and new parent.
    ZelbiProxyModel topLevel;
    Zelbi moved = makeZelbi(5, -1, "e");
    m_zelbis->addOrUpdateModel(moved);
    QCOMPARE(shownKeys(topLevel), (QList<int>{1, 2, 5}));
}

void TestZelbiProxyModel::countFollowsRows()
{
    m_zelbis->setList({makeZelbi(1, -1, "a"), makeZelbi(2, 1, "b")});
    ZelbiProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy countChanged(&proxy, &ZelbiProxyModel::countChanged);
    QCOMPARE(proxy.count(), 1);

    m_zelbis->addOrUpdateModel(makeZelbi(3, -1, "c"));
    QCOMPARE(proxy.count(), 2);
    QCOMPARE(countChanged.count(), 1);

    m_zelbis->addOrUpdateModel(makeZelbi(4, 1, "child")); // filtered out: no row, no signal
    QCOMPARE(countChanged.count(), 1);

    m_zelbis->setList({makeZelbi(1, -1, "a")});
    QCOMPARE(proxy.count(), 1);
    QCOMPARE(countChanged.count(), 2);

    m_zelbis->setList({});
    m_zelbis->setList({makeZelbi(7, -1, "x"), makeZelbi(8, -1, "y"), makeZelbi(9, -1, "z")});
    QCOMPARE(proxy.count(), 3);
    QCOMPARE(countChanged.count(), 4); // the removal, then the source's reset

    proxy.setParentZelbiId(7);
    QCOMPARE(proxy.count(), 0);
    QCOMPARE(countChanged.count(), 5);
}

void TestZelbiProxyModel::rowsAsMaps()
{
    m_zelbis->setList({makeZelbi(1, -1, "a"), makeZelbi(2, 1, "child"), makeZelbi(3, -1, "c")});
    ZelbiProxyModel proxy;
    proxy.setSortType(ZelbiProxyModel::ByTitleDescending);

    const QVariantMap first = proxy.get(0);
    QCOMPARE(first.value(QStringLiteral("zelbiId")).toInt(), 3);
    QCOMPARE(first.value(QStringLiteral("title")).toString(), QStringLiteral("c"));
    QVERIFY(first.contains(QStringLiteral("highlightsCount")));
    QVERIFY(first.contains(QStringLiteral("hasChildren")));
    QCOMPARE(first.size(), proxy.roleNames().size());
    QVERIFY(proxy.get(-1).isEmpty());
    QVERIFY(proxy.get(2).isEmpty());

    const QVariantList all = proxy.getAllItems();
    QCOMPARE(all.size(), 2);
    QCOMPARE(all.at(0).toMap(), first);
    QCOMPARE(all.at(1).toMap().value(QStringLiteral("hasChildren")).toBool(), true);
    proxy.setParentZelbiId(42);
    QVERIFY(proxy.getAllItems().isEmpty());
}

void TestZelbiProxyModel::sortTypes_data()
{
    QTest::addColumn<int>("sortType");
    QTest::addColumn<QList<int>>("keys");

    // 1 "b" 3 Jan, 2 highlights; 2 "c" 1 Jan, 5 highlights; 3 "a" 2 Jan, 2 highlights.
    QTest::newRow("no sort keeps the model's order") << 0 << QList<int>{1, 2, 3};
    QTest::newRow("manual sort without an order") << 2 << QList<int>{1, 2, 3};
    QTest::newRow("title") << 4 << QList<int>{3, 1, 2};
    QTest::newRow("title descending") << 5 << QList<int>{2, 1, 3};
    QTest::newRow("timestamp") << 8 << QList<int>{2, 3, 1};
    QTest::newRow("timestamp descending") << 9 << QList<int>{1, 3, 2};
    QTest::newRow("highlights, ties in order") << 16 << QList<int>{1, 3, 2};
    QTest::newRow("highlights descending, ties in order") << 17 << QList<int>{2, 1, 3};
}

void TestZelbiProxyModel::sortTypes()
{
    QFETCH(int, sortType);
    QFETCH(QList<int>, keys);

    ProjectFixture project;
    QVERIFY(project.isReady());
    addHighlights(project.file(), 1, 2);
    addHighlights(project.file(), 2, 5);
    addHighlights(project.file(), 3, 2);
    m_zelbis->setList({makeDatedZelbi(1, "b", "2020-01-03T10:00:00"), makeDatedZelbi(2, "c", "2020-01-01T10:00:00"),
                       makeDatedZelbi(3, "a", "2020-01-02T10:00:00")});
    settleCounts(m_zelbis);
    QCOMPARE(m_zelbis->highlightsCount(2, -1).toInt(), 5);

    ZelbiProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setSortType(sortType);
    QCOMPARE(shownKeys(proxy), keys);
    QCOMPARE(proxy.currentSortOrder(), keys);
    QCOMPARE(proxy.sortRole(), (sortType & 4) ? 260 : (sortType & 8) ? 262 : (sortType & 16) ? 267 : 0);
}

void TestZelbiProxyModel::sortTypeChanges()
{
    m_zelbis->setList({makeZelbi(1, -1, "b"), makeZelbi(2, -1, "c"), makeZelbi(3, -1, "a")});
    ZelbiProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy typeChanged(&proxy, &ZelbiProxyModel::sortTypeChanged);
    int layoutChanges = 0;
    connect(&proxy, &QAbstractItemModel::layoutChanged, this, [&layoutChanges] { ++layoutChanges; });

    proxy.setSortType(ZelbiProxyModel::ByTitleDescending);
    QCOMPARE(shownKeys(proxy), (QList<int>{2, 1, 3}));
    proxy.setSortType(ZelbiProxyModel::ByTitle);
    QCOMPARE(shownKeys(proxy), (QList<int>{3, 1, 2}));
    QCOMPARE(typeChanged.count(), 2);

    const int layouts = layoutChanges;
    proxy.setSortType(ZelbiProxyModel::ByTitleAscending);
    QCOMPARE(typeChanged.count(), 2);
    QCOMPARE(layoutChanges, layouts);

    // Same column and direction, another role: the rows must still be sorted anew.
    proxy.setSortType(ZelbiProxyModel::ByTimestamp);
    m_zelbis->addOrUpdateModel(makeDatedZelbi(1, "b", "2021-01-01T00:00:00"));
    m_zelbis->addOrUpdateModel(makeDatedZelbi(2, "c", "2019-01-01T00:00:00"));
    m_zelbis->addOrUpdateModel(makeDatedZelbi(3, "a", "2020-01-01T00:00:00"));
    QCOMPARE(shownKeys(proxy), (QList<int>{2, 3, 1}));
    proxy.setSortType(ZelbiProxyModel::ByTitle);
    QCOMPARE(shownKeys(proxy), (QList<int>{3, 1, 2}));
}

void TestZelbiProxyModel::resortsWhenHighlightCountsArrive()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    addHighlights(project.file(), 1, 1);
    m_zelbis->setList({makeZelbi(1, -1, "a"), makeZelbi(2, -1, "b"), makeZelbi(3, -1, "c")});
    settleCounts(m_zelbis);

    ZelbiProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setSortType(ZelbiProxyModel::ByNumberOfHighlightsDescending);
    QCOMPARE(shownKeys(proxy), (QList<int>{1, 2, 3}));

    addHighlights(project.file(), 3, 4);
    addHighlights(project.file(), 2, 2);
    m_zelbis->refreshHighlightsCount();
    settleCounts(m_zelbis);
    QCOMPARE(shownKeys(proxy), (QList<int>{3, 2, 1}));
}

void TestZelbiProxyModel::manualOrder()
{
    m_zelbis->setList({makeZelbi(3, -1, "c"), makeZelbi(5, -1, "a"), makeZelbi(7, -1, "b")});
    ZelbiProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy manualChanged(&proxy, &BaseProxyModelWithManualSortBase::manualSortChanged);
    QSignalSpy orderChanged(&proxy, &BaseProxyModelWithManualSortBase::manualSortOrderChanged);

    // While manual sorting is off, the order is only stored.
    proxy.setManualSortOrder({7, 3});
    proxy.setManualSortOrder({7, 3});
    QCOMPARE(proxy.manualSortOrder(), (QList<int>{7, 3}));
    QCOMPARE(orderChanged.count(), 1);
    QCOMPARE(shownKeys(proxy), (QList<int>{3, 5, 7}));

    proxy.setManualSort(true);
    QCOMPARE(manualChanged.count(), 1);
    QVERIFY(!proxy.dynamicSortFilter());
    QCOMPARE(shownKeys(proxy), (QList<int>{5, 7, 3}));
    QCOMPARE(proxy.currentSortOrder(), (QList<int>{5, 7, 3}));
    proxy.setManualSort(true);
    QCOMPARE(manualChanged.count(), 1);

    // Keys that no longer exist are ignored; a missing zelbi comes first.
    proxy.setManualSortOrder({99, 3, 7, 5});
    QCOMPARE(shownKeys(proxy), (QList<int>{3, 7, 5}));
    proxy.setManualSortOrder({5, 3});
    QCOMPARE(shownKeys(proxy), (QList<int>{7, 5, 3}));

    // The sort type's role does not count while manual sorting is on.
    proxy.setSortType(ZelbiProxyModel::ByTitle);
    QCOMPARE(shownKeys(proxy), (QList<int>{7, 5, 3}));
}

void TestZelbiProxyModel::manualOrderOff_data()
{
    QTest::addColumn<int>("sortType");
    QTest::addColumn<QList<int>>("keys");

    // Manual order 7, 3, 5; titles 3 "c", 5 "a", 7 "b".
    QTest::newRow("no sort role keeps the present order") << 0 << QList<int>{7, 3, 5};
    QTest::newRow("a sort role sorts ascending") << 4 << QList<int>{5, 7, 3};
    QTest::newRow("descending type sorts ascending too") << 5 << QList<int>{5, 7, 3};
}

void TestZelbiProxyModel::manualOrderOff()
{
    QFETCH(int, sortType);
    QFETCH(QList<int>, keys);

    m_zelbis->setList({makeZelbi(3, -1, "c"), makeZelbi(5, -1, "a"), makeZelbi(7, -1, "b")});
    ZelbiProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setManualSort(true);
    proxy.setSortType(sortType);
    proxy.setManualSortOrder({7, 3, 5});
    QCOMPARE(shownKeys(proxy), (QList<int>{7, 3, 5}));

    proxy.setManualSort(false);
    QVERIFY(proxy.dynamicSortFilter());
    QCOMPARE(shownKeys(proxy), keys);
}

void TestZelbiProxyModel::manualOrderIgnoresSourceChanges()
{
    m_zelbis->setList({makeZelbi(3, -1, "c"), makeZelbi(5, -1, "a"), makeZelbi(7, -1, "b")});
    ZelbiProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setSortType(ZelbiProxyModel::ByTitle);
    QCOMPARE(shownKeys(proxy), (QList<int>{5, 7, 3}));

    // Under a sort role a changed title moves its row at once.
    m_zelbis->addOrUpdateModel(makeZelbi(3, -1, "0"));
    QCOMPARE(shownKeys(proxy), (QList<int>{3, 5, 7}));

    // Under the manual order it does not, until the order is set again.
    proxy.setManualSort(true);
    proxy.setManualSortOrder(proxy.currentSortOrder());
    m_zelbis->addOrUpdateModel(makeZelbi(7, -1, "+"));
    QCOMPARE(shownKeys(proxy), (QList<int>{3, 5, 7}));
    proxy.setManualSortOrder({7, 5, 3});
    QCOMPARE(shownKeys(proxy), (QList<int>{7, 5, 3}));
}

QTEST_GUILESS_MAIN(TestZelbiProxyModel)
#include "tst_zelbiproxymodel.moc"
