#include "bzxfile.h"
#include "modelfixture.h"
#include "sharedmodelaccess.h"
#include "sharedmodels.h"
#include "sourcemetadata.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatakeyproxymodel.h"
#include "sourcemetadataproxymodel.h"
#include "sourcemetadatavalue.h"
#include "sourcemetadatavalueproxymodel.h"

#include <QAbstractItemModelTester>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QTest>

using SortTypes = QList<int>;

namespace {

QList<QVariant> column(const QAbstractItemModel &model, int role)
{
    QList<QVariant> values;
    for (int row = 0; row < model.rowCount(); ++row)
        values.append(model.index(row, 0).data(role));
    return values;
}

QList<int> ids(const QAbstractItemModel &model)
{
    QList<int> result;
    for (const QVariant &id : column(model, 257))
        result.append(id.toInt());
    return result;
}

QStringList keyNames(const QAbstractItemModel &model)
{
    QStringList names;
    for (const QVariant &name : column(model, static_cast<int>(SourceMetadataKeyField::Key)))
        names.append(name.toString());
    return names;
}
} // namespace

// The proxies over the project store's shared metadata models, whose lists each test sets.
class TestMetadataProxies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();
    void keySortTypes_data();
    void keySortTypes();
    void keyLookups();
    void keySortTypeSignalsAndDropDown();
    void valueFilterAndLookups();
    void valueSortAlphabetically();
    void valueProxyFollowsTheModel();
    void linkFilter_data();
    void linkFilter();
    void linkSignalsAndValues();

private:
    QScopedPointer<ProjectFixture> m_project;
    SharedModels m_factory;
};

void TestMetadataProxies::initTestCase()
{
    BZXFile::instance()->initModels(m_factory);
}

void TestMetadataProxies::init()
{
    m_project.reset(new ProjectFixture);
    QVERIFY(m_project->isReady());
    BZXFile *store = BZXFile::instance();
    store->sourceMetadataKeyModelAccess()->setList({makeKey(3, "b"), makeKey(1, "a"), makeKey(2, "B")});
    store->sourceMetadataValueModelAccess()->setList(
            {SourceMetadataValue(1, 1, "b"), SourceMetadataValue(2, 1, "a"), SourceMetadataValue(3, 2, "c"),
             SourceMetadataValue(4, 3, 42)});
    store->sourceMetadataModelAccess()->setList(
            {makeLink(3, 1, 1, 2), makeLink(1, 1, 1, 1), makeLink(2, 2, 1, 1), makeLink(4, 1, 2, 3)});
}

void TestMetadataProxies::cleanup()
{
    BZXFile *store = BZXFile::instance();
    store->sourceMetadataKeyModelAccess()->setList({});
    store->sourceMetadataValueModelAccess()->setList({});
    store->sourceMetadataModelAccess()->setList({});
    m_project.reset();
}

void TestMetadataProxies::keySortTypes_data()
{
    QTest::addColumn<SortTypes>("sortTypes");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("never set: the model's order") << SortTypes{} << QStringList{"b", "a", "B"};
    QTest::newRow("descending, case-sensitive") << SortTypes{2} << QStringList{"b", "a", "B"};
    QTest::newRow("ascending, case-sensitive") << SortTypes{1} << QStringList{"B", "a", "b"};
    QTest::newRow("descending, then default: by id") << SortTypes{2, 0} << QStringList{"a", "B", "b"};
    QTest::newRow("ascending, then default: by id") << SortTypes{1, 0} << QStringList{"a", "B", "b"};
    QTest::newRow("unknown type: by id") << SortTypes{7} << QStringList{"a", "B", "b"};
}

void TestMetadataProxies::keySortTypes()
{
    QFETCH(SortTypes, sortTypes);
    QFETCH(QStringList, expected);
    SourceMetadataKeyProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);

    for (int sortType : sortTypes)
        proxy.setSortType(static_cast<SourceMetadataKeyProxyModel::SortType>(sortType));

    QCOMPARE(keyNames(proxy), expected);
}

void TestMetadataProxies::keyLookups()
{
    BZXFile::instance()->sourceMetadataKeyModelAccess()->setList(
            {makeKey(1, "age"), makeKey(2, "place"), makeKey(5, "age"), makeKey(0, "zero")});
    SourceMetadataKeyProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);

    QVERIFY(proxy.hasKey("age"));
    QVERIFY(!proxy.hasKey("Age"));
    QCOMPARE(proxy.findKeyId("age"), 5);
    QCOMPARE(proxy.findKeyId("nothing"), -1);
    QCOMPARE(proxy.findKeyId("zero"), -1);
    // The later proxy row wins, so the sort decides.
    proxy.setSortType(SourceMetadataKeyProxyModel::SortAlphaNumericDescending);
    proxy.setSortType(SourceMetadataKeyProxyModel::SortDefault);
    QCOMPARE(proxy.findKeyId("age"), 5);

    QCOMPARE(proxy.findKeyWithId(2).key(), QStringLiteral("place"));
    QVERIFY(!proxy.findKeyWithId(9).isValid());
    QCOMPARE(proxy.get(1).value(QStringLiteral("key")), QVariant(QStringLiteral("age")));
    QCOMPARE(proxy.getAllItems().size(), 4);
}

void TestMetadataProxies::keySortTypeSignalsAndDropDown()
{
    SourceMetadataKeyProxyModel proxy;
    QSignalSpy changed(&proxy, &SourceMetadataKeyProxyModel::sortTypeChanged);
    proxy.setSortType(SourceMetadataKeyProxyModel::SortDefault);
    QCOMPARE(changed.count(), 0);
    proxy.setSortType(SourceMetadataKeyProxyModel::SortAlphaNumericAscending);
    proxy.setSortType(SourceMetadataKeyProxyModel::SortAlphaNumericAscending);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(proxy.property("sortType").toInt(), 1);

    const QVariantList dropDown = proxy.getSortTypesDropDown();
    QCOMPARE(dropDown.size(), 3);
    const QStringList names{"Default", "Alpha-Numerical - Ascending ", "Alpha-Numerical - Descending"};
    for (int i = 0; i < dropDown.size(); ++i) {
        const QVariantMap entry = dropDown.at(i).toMap();
        QCOMPARE(entry.value(QStringLiteral("name")).toString(), names.at(i));
        QCOMPARE(entry.value(QStringLiteral("value")).toInt(), i);
    }
}

void TestMetadataProxies::valueFilterAndLookups()
{
    SourceMetadataValueProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy keyChanged(&proxy, &SourceMetadataValueProxyModel::keyIdChanged);

    QCOMPARE(ids(proxy), (QList<int>{1, 2, 3, 4}));
    QVERIFY(proxy.hasValue("c"));
    QVERIFY(proxy.hasValue(42));
    QVERIFY(!proxy.hasValue("C"));

    proxy.setKeyId(1);
    proxy.setKeyId(1);
    QCOMPARE(keyChanged.count(), 1);
    QCOMPARE(ids(proxy), (QList<int>{1, 2}));
    QVERIFY(proxy.hasValue("a"));
    QVERIFY(!proxy.hasValue("c"));

    proxy.setKeyId(9);
    QCOMPARE(proxy.rowCount(), 0);
    QVERIFY(!proxy.hasValue("a"));

    // By value id, whatever the key shown.
    QCOMPARE(proxy.findValueWithId(3).value(), QVariant("c"));
    QVERIFY(!proxy.findValueWithId(8).isValid());
}

void TestMetadataProxies::valueSortAlphabetically()
{
    SourceMetadataValueProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&proxy, &SourceMetadataValueProxyModel::sortAlphabeticallyChanged);
    proxy.setKeyId(1);

    proxy.setSortAlphabetically(true);
    proxy.setSortAlphabetically(true);
    QCOMPARE(changed.count(), 1);
    QCOMPARE(ids(proxy), (QList<int>{2, 1}));

    proxy.setSortAlphabetically(false);
    QCOMPARE(ids(proxy), (QList<int>{1, 2}));
}

void TestMetadataProxies::valueProxyFollowsTheModel()
{
    SourceMetadataValueProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setKeyId(1);
    proxy.setSortAlphabetically(true);
    SourceMetadataValueModelAccess *values = BZXFile::instance()->sourceMetadataValueModelAccess();

    values->addOrUpdateModel(SourceMetadataValue(5, 1, "aa"));
    values->addOrUpdateModel(SourceMetadataValue(6, 2, "0"));
    QCOMPARE(ids(proxy), (QList<int>{2, 5, 1}));
    values->addOrUpdateModel(SourceMetadataValue(2, 1, "z"));
    QCOMPARE(ids(proxy), (QList<int>{5, 1, 2}));
}

void TestMetadataProxies::linkFilter_data()
{
    QTest::addColumn<int>("sourceId");
    QTest::addColumn<int>("keyId");
    QTest::addColumn<QList<int>>("expected");

    QTest::newRow("no filter, by id") << 0 << 0 << QList<int>{1, 2, 3, 4};
    QTest::newRow("source and key") << 1 << 1 << QList<int>{1, 3};
    QTest::newRow("other key") << 1 << 2 << QList<int>{4};
    QTest::newRow("only the source: none") << 1 << 0 << QList<int>{};
    QTest::newRow("only the key: none") << 0 << 1 << QList<int>{};
    QTest::newRow("unknown source") << 7 << 1 << QList<int>{};
}

void TestMetadataProxies::linkFilter()
{
    QFETCH(int, sourceId);
    QFETCH(int, keyId);
    QFETCH(QList<int>, expected);
    SourceMetadataProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);

    proxy.setSourceId(sourceId);
    proxy.setKeyId(keyId);

    QCOMPARE(ids(proxy), expected);
}

void TestMetadataProxies::linkSignalsAndValues()
{
    SourceMetadataProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy sourceChanged(&proxy, &SourceMetadataProxyModel::sourceIdChanged);
    QSignalSpy keyChanged(&proxy, &SourceMetadataProxyModel::keyIdChanged);

    proxy.setSourceId(1);
    proxy.setSourceId(1);
    proxy.setKeyId(1);
    proxy.setKeyId(1);
    QCOMPARE(sourceChanged.count(), 1);
    QCOMPARE(keyChanged.count(), 1);
    QCOMPARE(proxy.get(0).value(QStringLiteral("value")), QVariant("b"));
    QCOMPARE(proxy.get(1).value(QStringLiteral("value")), QVariant("a"));

    // A renamed value reaches the rows that link it.
    BZXFile::instance()->sourceMetadataValueModelAccess()->addOrUpdateModel(SourceMetadataValue(1, 1, "renamed"));
    QCOMPARE(proxy.get(0).value(QStringLiteral("value")), QVariant("renamed"));

    // A new link of the source and key shows up.
    BZXFile::instance()->sourceMetadataModelAccess()->addOrUpdateModel(makeLink(5, 1, 1, 3));
    QCOMPARE(ids(proxy), (QList<int>{1, 3, 5}));
}

QTEST_GUILESS_MAIN(TestMetadataProxies)
#include "tst_metadataproxies.moc"
