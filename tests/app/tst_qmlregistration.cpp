#include "startup.h"

#include "bzxfile.h"
#include "sharedmodelaccess.h"
#include "zelbi.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include <memory>

namespace {
// The module's types with the minor version that first shows them.
const QList<QPair<QString, int>> &moduleTypes()
{
    static const QList<QPair<QString, int>> types{
            {QStringLiteral("SourceHighlighter"), 0},
            {QStringLiteral("VelkaroTextEditBase"), 2},
            {QStringLiteral("VelkaroWindow"), 2},
            {QStringLiteral("VariantListModel"), 0},
            {QStringLiteral("DocumentChangeTracker"), 0},
            {QStringLiteral("VelkaroQML"), 0},
            {QStringLiteral("ZelbiProxyModel"), 4},
            {QStringLiteral("ZelbiHierarchyModel"), 4},
            {QStringLiteral("ZelbiOverlapModel"), 4},
            {QStringLiteral("ZelbiShortcutKeyProxyModel"), 4},
            {QStringLiteral("ZelbiComboBoxModel"), 4},
            {QStringLiteral("SourceProxyModel"), 4},
            {QStringLiteral("MetadataKeyModel"), 4},
            {QStringLiteral("MetadataValueModel"), 4},
            {QStringLiteral("SourceMetadataModel"), 4},
            {QStringLiteral("FetchMoreListModel"), 4},
            {QStringLiteral("SourceMetadataValueComboBoxModelProxy"), 4},
            {QStringLiteral("AnswerModel"), 4},
            {QStringLiteral("TransposedCSVImportModel"), 4},
    };
    return types;
}

Zelbi titled(int zelbiId, const QString &title)
{
    Zelbi zelbi;
    zelbi.setZelbiId(zelbiId);
    zelbi.setParentZelbiId(-1);
    zelbi.setTitle(title);
    return Zelbi(zelbi);
}
} // namespace

class TestQmlRegistration : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void typesByVersion_data();
    void typesByVersion();
    void orderEnumerations_data();
    void orderEnumerations();
    void zelbiProxySortedByTitle();
    void csvImportModelIsNotCreatable();

private:
    std::unique_ptr<QObject> create(const QByteArray &qml, QString *errors = nullptr);
    QQmlEngine m_engine;
};

void TestQmlRegistration::initTestCase()
{
    Startup::registerEarlyMetaTypes();
    Startup::createSharedModels();
    Startup::registerModelMetaTypes();
    Startup::registerQmlTypes();
}

std::unique_ptr<QObject> TestQmlRegistration::create(const QByteArray &qml, QString *errors)
{
    QQmlComponent component(&m_engine);
    component.setData(qml, QUrl(QStringLiteral("qrc:/snippet.qml")));
    std::unique_ptr<QObject> object(component.create());
    if (errors)
        *errors = component.errorString();
    return object;
}

void TestQmlRegistration::typesByVersion_data()
{
    QTest::addColumn<QString>("type");
    QTest::addColumn<int>("minor");
    QTest::addColumn<bool>("visible");
    for (int minor : {0, 2, 4}) {
        for (const auto &type : moduleTypes())
            QTest::addRow("%s at 1.%d", qPrintable(type.first), minor) << type.first << minor << (type.second <= minor);
    }
}

// Each type is instantiated from QML the way the user interface does it.
void TestQmlRegistration::typesByVersion()
{
    QFETCH(QString, type);
    QFETCH(int, minor);
    QFETCH(bool, visible);
    QString errors;
    const std::unique_ptr<QObject> object =
            create(QStringLiteral("import Velkaro 1.%1\n%2 {}").arg(minor).arg(type).toUtf8(), &errors);
    QVERIFY2(bool(object) == visible, qPrintable(errors));
    if (!visible)
        QVERIFY2(errors.contains(QStringLiteral("is not a type")), qPrintable(errors));
}

void TestQmlRegistration::orderEnumerations_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("value");
    QTest::newRow("none") << "ZelbiOrderNone" << 0;
    QTest::newRow("title") << "ZelbiOrderByTitle" << 260;
    QTest::newRow("timestamp") << "ZelbiOrderByTimestamp" << 262;
    QTest::newRow("manual") << "ZelbiOrderManual" << 0;
    QTest::newRow("highlights") << "ZelbiOrderByNumberOfHighlights" << 266;
    QTest::newRow("no key order") << "MetadataKeyOrderNone" << 0;
    QTest::newRow("key name") << "MetadataKeyOrderByName" << 1;
    QTest::newRow("ascending") << "OrderAscending" << 0;
    QTest::newRow("descending") << "OrderDescending" << 1;
}

void TestQmlRegistration::orderEnumerations()
{
    QFETCH(QString, name);
    QFETCH(int, value);
    QString errors;
    const std::unique_ptr<QObject> object = create(
            QStringLiteral("import QtQml 2.0\nimport Velkaro 1.0\nQtObject { property int value: VelkaroQML.%1 }")
                    .arg(name)
                    .toUtf8(),
            &errors);
    QVERIFY2(object, qPrintable(errors));
    QCOMPARE(object->property("value").toInt(), value);
}

void TestQmlRegistration::zelbiProxySortedByTitle()
{
    BZXFile::instance()->zelbiModelAccess()->setList(
            {titled(1, QStringLiteral("work")), titled(2, QStringLiteral("family")), titled(3, QStringLiteral("leisure"))});
    QString errors;
    const std::unique_ptr<QObject> object =
            create("import QtQml 2.0\nimport Velkaro 1.4\n"
                   "QtObject {\n"
                   "  property var proxy: ZelbiProxyModel { sortRole: VelkaroQML.ZelbiOrderByTitle }\n"
                   "  function titles() {\n"
                   "    proxy.sort(0); var result = []\n"
                   "    for (var i = 0; i < proxy.count; ++i) result.push(proxy.get(i).title)\n"
                   "    return result.join(',') } }",
                   &errors);
    QVERIFY2(object, qPrintable(errors));
    QVariant titles;
    QVERIFY(QMetaObject::invokeMethod(object.get(), "titles", Q_RETURN_ARG(QVariant, titles)));
    QCOMPARE(titles.toString(), QStringLiteral("family,leisure,work"));
    BZXFile::instance()->zelbiModelAccess()->setList({});
}

// The import dialog gets its model from the transposed one; QML may name the type but not make one.
void TestQmlRegistration::csvImportModelIsNotCreatable()
{
    QString errors;
    QVERIFY(!create("import Velkaro 1.4\nCSVImportModel {}", &errors));
    QVERIFY2(errors.contains(QStringLiteral("CSVImportModel cannot be instantiated!")), qPrintable(errors));
    QVERIFY2(create("import QtQml 2.0\nimport Velkaro 1.4\nQtObject { property CSVImportModel model: null }",
                    &errors),
             qPrintable(errors));
    QVERIFY(!create("import Velkaro 1.2\nTransposedCSVImportModel {}"));
}

QTEST_MAIN(TestQmlRegistration)
#include "tst_qmlregistration.moc"
