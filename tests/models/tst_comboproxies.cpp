#include "bzxfile.h"
#include "comboboxproxymodel.h"
#include "modelfixture.h"
#include "sharedmodelaccess.h"
#include "sharedmodels.h"
#include "sourcemetadatavalue.h"
#include "sourcemetadatavaluecomboboxproxymodel.h"
#include "sourcemetadatavalueproxymodel.h"
#include "testwaits.h"
#include "zelbi.h"
#include "zelbicomboboxmodel.h"

#include <QAbstractItemModelTester>
#include <QElapsedTimer>
#include <QFont>
#include <QScopedPointer>
#include <QSignalSpy>
#include <QStringListModel>
#include <QTest>

namespace {

QStringList displayTexts(const QAbstractItemModel &model)
{
    QStringList texts;
    for (int row = 0; row < model.rowCount(); ++row)
        texts.append(model.index(row, 0).data().toString());
    return texts;
}
} // namespace

class TestComboProxies : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void emptySourceShowsTheFirstEntry();
    void rowsMoveOneDown();
    void firstEntryText();
    void burstOfChangesResetsOnce();
    void rowsGoneBeforeTheResetReadInvalid();
    void metadataValueFirstEntry();
    void zelbisByTitle();

private:
    SharedModels m_factory;
};

void TestComboProxies::initTestCase()
{
    BZXFile::instance()->initModels(m_factory);
}

void TestComboProxies::emptySourceShowsTheFirstEntry()
{
    ComboBoxProxyModel proxy(QStringLiteral("-- none --"));
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(proxy.rowCount(), 1);
    QCOMPARE(displayTexts(proxy), QStringList{"-- none --"});

    QStringListModel source;
    proxy.setSourceModel(&source);
    QCOMPARE(proxy.rowCount(), 1);
    const QVariantList items = proxy.getAllItems();
    QCOMPARE(items.size(), 1);
    QCOMPARE(items.at(0).toMap().value(QStringLiteral("display")), QVariant("-- none --"));
    QVERIFY(proxy.get(1).isEmpty());
    QVERIFY(proxy.get(-1).isEmpty());
}

void TestComboProxies::rowsMoveOneDown()
{
    QStringListModel source({"A", "B"});
    ComboBoxProxyModel proxy(QStringLiteral("pick"));
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setSourceModel(&source);

    QCOMPARE(displayTexts(proxy), (QStringList{"pick", "A", "B"}));
    QCOMPARE(proxy.index(2, 0).data().toString(), QStringLiteral("B"));
    QVERIFY(!proxy.index(3, 0).isValid());
    QVERIFY(!proxy.index(0, 1).isValid());
    QVERIFY(!proxy.mapToSource(proxy.index(0, 0)).isValid());
    QCOMPARE(proxy.mapToSource(proxy.index(1, 0)), source.index(0, 0));
    QCOMPARE(proxy.mapFromSource(source.index(1, 0)), proxy.index(2, 0));
    QVERIFY(!proxy.mapFromSource(QModelIndex()).isValid());

    QCOMPARE(proxy.flags(proxy.index(0, 0)), Qt::ItemIsSelectable | Qt::ItemIsEnabled);
    QCOMPARE(proxy.flags(proxy.index(1, 0)), source.flags(source.index(0, 0)));
    QCOMPARE(proxy.flags(QModelIndex()), Qt::NoItemFlags);
    QVERIFY(proxy.index(0, 0).data(Qt::FontRole).value<QFont>().italic());
    QCOMPARE(proxy.index(0, 0).data(Qt::DecorationRole), QVariant());
    QCOMPARE(proxy.index(0, 0).data(Qt::EditRole), QVariant("pick"));
    QCOMPARE(proxy.data(QModelIndex(), Qt::DisplayRole), QVariant());
    QCOMPARE(proxy.get(2).value(QStringLiteral("display")), QVariant("B"));
}

void TestComboProxies::firstEntryText()
{
    QStringListModel source({"A"});
    ComboBoxProxyModel proxy(QStringLiteral("pick"));
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setSourceModel(&source);
    QSignalSpy textChanged(&proxy, &ComboBoxProxyModel::dummyEntryTextChanged);
    QSignalSpy dataChanged(&proxy, &QAbstractItemModel::dataChanged);

    proxy.setDummyEntryText(QStringLiteral("pick"));
    QCOMPARE(textChanged.count(), 0);
    QCOMPARE(dataChanged.count(), 0);

    proxy.setDummyEntryText(QStringLiteral("choose"));
    QCOMPARE(textChanged.count(), 1);
    QCOMPARE(dataChanged.count(), 1);
    QCOMPARE(dataChanged.at(0).at(0).toModelIndex(), proxy.index(0, 0));
    QCOMPARE(dataChanged.at(0).at(1).toModelIndex(), proxy.index(0, 0));
    QCOMPARE(proxy.index(0, 0).data().toString(), QStringLiteral("choose"));
}

void TestComboProxies::burstOfChangesResetsOnce()
{
    QStringListModel source;
    ComboBoxProxyModel proxy(QStringLiteral("pick"));
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setSourceModel(&source);
    QSignalSpy reset(&proxy, &QAbstractItemModel::modelReset);
    QSignalSpy inserted(&proxy, &QAbstractItemModel::rowsInserted);

    QElapsedTimer sinceLast;
    for (int i = 0; i < 3; ++i) {
        if (i > 0)
            QTest::qWait(20);
        source.insertRows(i, 1);
        source.setData(source.index(i, 0), QStringLiteral("row %1").arg(i));
        sinceLast.start();
    }
    // Views are told nothing until the reset.
    QCOMPARE(proxy.rowCount(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(reset.count(), 1, TestWaits::generousMs);
    QVERIFY2(sinceLast.elapsed() >= 180, qPrintable(QString::number(sinceLast.elapsed())));
    QTest::qWait(300);
    QCOMPARE(reset.count(), 1);
    QCOMPARE(inserted.count(), 0);
    QCOMPARE(displayTexts(proxy), (QStringList{"pick", "row 0", "row 1", "row 2"}));

    // A replaced source is no longer followed.
    QStringListModel other({"x"});
    proxy.setSourceModel(&other);
    reset.clear();
    source.insertRows(0, 1);
    QTest::qWait(300);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(displayTexts(proxy), (QStringList{"pick", "x"}));
}

void TestComboProxies::rowsGoneBeforeTheResetReadInvalid()
{
    QStringListModel source({"A", "B"});
    ComboBoxProxyModel proxy(QStringLiteral("pick"));
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setSourceModel(&source);

    source.removeRows(1, 1);
    QCOMPARE(proxy.rowCount(), 3);
    QCOMPARE(proxy.index(2, 0).data(), QVariant());
    QCOMPARE(proxy.flags(proxy.index(2, 0)), Qt::NoItemFlags);
    QTRY_COMPARE_WITH_TIMEOUT(proxy.rowCount(), 2, TestWaits::generousMs);
}

void TestComboProxies::metadataValueFirstEntry()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    SourceMetadataValueModelAccess *values = BZXFile::instance()->sourceMetadataValueModelAccess();
    values->setList({SourceMetadataValue(1, 1, "b"), SourceMetadataValue(2, 1, "a"), SourceMetadataValue(3, 2, "c")});
    SourceMetadataValueProxyModel valueProxy;
    valueProxy.setKeyId(1);
    valueProxy.setSortAlphabetically(true);
    SourceMetadataValueComboBoxProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    proxy.setSourceModel(&valueProxy);

    QCOMPARE(proxy.dummyEntryText(), QStringLiteral("-- New Value --"));
    const QVariantList items = proxy.getAllItems();
    QCOMPARE(items.size(), 3);
    const QVariantMap first = items.at(0).toMap();
    QCOMPARE(first.value(QStringLiteral("valueId")), QVariant(-1));
    QCOMPARE(first.value(QStringLiteral("value")), QVariant("-- New Value --"));
    QCOMPARE(first.value(QStringLiteral("keyId")), QVariant("-- New Value --"));
    QCOMPARE(items.at(1).toMap().value(QStringLiteral("value")), QVariant("a"));
    QCOMPARE(items.at(2).toMap().value(QStringLiteral("valueId")), QVariant(1));

    // The value list grows; the drop-down follows once it is quiet.
    values->addOrUpdateModel(SourceMetadataValue(4, 1, "0"));
    QTRY_COMPARE_WITH_TIMEOUT(proxy.rowCount(), 4, TestWaits::generousMs);
    QCOMPARE(proxy.get(1).value(QStringLiteral("value")), QVariant("0"));
    values->setList({});
}

void TestComboProxies::zelbisByTitle()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    ZelbiModelAccess *zelbis = BZXFile::instance()->zelbiModelAccess();
    zelbis->setList({makeZelbi(1, -1, "beta"), makeZelbi(2, 1, "alpha"), makeZelbi(3, -1, "gamma")});
    ZelbiComboBoxModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(proxy.dummyEntryText(), QString());
    proxy.setDummyEntryText(QStringLiteral("-- no zelbi --"));

    QCOMPARE(proxy.rowCount(), 4);
    QCOMPARE(proxy.get(0).value(QStringLiteral("title")), QVariant("-- no zelbi --"));
    QCOMPARE(proxy.get(1).value(QStringLiteral("title")), QVariant("alpha"));
    QCOMPARE(proxy.findIndex(2), 1);
    QCOMPARE(proxy.findIndex(3), 3);
    QCOMPARE(proxy.findIndex(9), 0);
    QCOMPARE(proxy.getZelbiId(0), -1);
    QCOMPARE(proxy.getZelbiId(1), 2);
    QCOMPARE(proxy.getZelbiId(4), -1);
    QCOMPARE(proxy.getZelbiId(-2), -1);

    // A renamed zelbi moves to its place by title after the delayed reset.
    zelbis->addOrUpdateModel(makeZelbi(3, -1, "aardvark"));
    QTRY_COMPARE_WITH_TIMEOUT(proxy.findIndex(3), 1, TestWaits::generousMs);
    QCOMPARE(proxy.findIndex(2), 2);
    zelbis->setList({});
}

QTEST_MAIN(TestComboProxies)
#include "tst_comboproxies.moc"
