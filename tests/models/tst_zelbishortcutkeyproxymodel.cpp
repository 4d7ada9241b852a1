#include "bzxfile.h"
#include "modelfixture.h"
#include "sharedmodelaccess.h"
#include "sharedmodels.h"
#include "testwaits.h"
#include "zelbishortcutkey.h"
#include "zelbishortcutkeyproxymodel.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

namespace {
int zelbiOfRow(const ZelbiShortcutKeyProxyModel &proxy, int row)
{
    return proxy.data(proxy.index(row), ZelbiShortcutKeyProxyModel::ZelbiIdRole).toInt();
}
} // namespace

class TestZelbiShortcutKeyProxyModel : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void rowsAreTheThirtySixKeys();
    void followsTheShortcutModel();
    void lookups_data();
    void lookups();

private:
    ZelbiShortcutKeyModelAccess *m_shortcuts = nullptr;
};

void TestZelbiShortcutKeyProxyModel::initTestCase()
{
    SharedModels factory;
    BZXFile::instance()->initModels(factory);
    m_shortcuts = BZXFile::instance()->zelbiShortcutKeyModelAccess();
    QVERIFY(m_shortcuts);
}

void TestZelbiShortcutKeyProxyModel::rowsAreTheThirtySixKeys()
{
    m_shortcuts->setList({});
    ZelbiShortcutKeyProxyModel proxy;
    QAbstractItemModelTester tester(&proxy, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(proxy.rowCount(), 36);
    QCOMPARE(proxy.roleNames().value(257), QByteArray("shortcutKey"));
    QCOMPARE(proxy.roleNames().value(258), QByteArray("zelbiId"));
    QCOMPARE(proxy.data(proxy.index(0), 257).toString(), QStringLiteral("0"));
    QCOMPARE(proxy.data(proxy.index(9), 257).toString(), QStringLiteral("9"));
    QCOMPARE(proxy.data(proxy.index(10), 257).toString(), QStringLiteral("A"));
    QCOMPARE(proxy.data(proxy.index(35), 257).toString(), QStringLiteral("Z"));
    for (int row = 0; row < 36; ++row)
        QCOMPARE(zelbiOfRow(proxy, row), -1);
    QVERIFY(!proxy.data(proxy.index(0), Qt::DisplayRole).isValid());
}

void TestZelbiShortcutKeyProxyModel::followsTheShortcutModel()
{
    ProjectFixture project;
    QVERIFY(project.isReady());
    m_shortcuts->setList({});
    ZelbiShortcutKeyProxyModel proxy;
    QSignalSpy changed(&proxy, &QAbstractItemModel::dataChanged);

    BZXFile::instance()->saveZelbiShortcutKey(makeShortcut(QStringLiteral("5"), 7));
    QTRY_COMPARE_WITH_TIMEOUT(zelbiOfRow(proxy, 5), 7, TestWaits::generousMs);
    QVERIFY(!changed.isEmpty());
    const QList<QVariant> refresh = changed.last();
    QCOMPARE(refresh.at(0).toModelIndex().row(), 0);
    QCOMPARE(refresh.at(1).toModelIndex().row(), 35);

    changed.clear();
    QVERIFY(BZXFile::instance()->deleteZelbiShortcutKey(makeShortcut(QStringLiteral("5"), 7)));
    QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), TestWaits::generousMs);
    QCOMPARE(zelbiOfRow(proxy, 5), -1);
}

void TestZelbiShortcutKeyProxyModel::lookups_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("zelbiId");
    QTest::newRow("assigned letter") << "B" << 4;
    QTest::newRow("assigned digit") << "0" << 3;
    QTest::newRow("unassigned key") << "C" << -1;
    QTest::newRow("record without a zelbi") << "D" << -1;
    QTest::newRow("no such key") << "?" << -1;
    QTest::newRow("empty text") << "" << -1;
}

void TestZelbiShortcutKeyProxyModel::lookups()
{
    QFETCH(QString, key);
    QFETCH(int, zelbiId);
    m_shortcuts->setList({makeShortcut(QStringLiteral("B"), 4), makeShortcut(QStringLiteral("0"), 3),
                          makeShortcut(QStringLiteral("D"), 0)});
    ZelbiShortcutKeyProxyModel proxy;
    QCOMPARE(proxy.findZelbiIdForShortcut(key), zelbiId);
}

QTEST_GUILESS_MAIN(TestZelbiShortcutKeyProxyModel)
#include "tst_zelbishortcutkeyproxymodel.moc"
