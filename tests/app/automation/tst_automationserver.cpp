#include "automationserver.h"
#include "testwaits.h"

#include <QDialog>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLabel>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QQmlApplicationEngine>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>

// The test hook: absent unless asked for from a private folder, and once there it finds
// items, hands input to the window as the window system would, and serves one client.
class TestAutomationServer : public QObject
{
    Q_OBJECT

private slots:
    void onlyPrivateFoldersGetTheHook_data();
    void onlyPrivateFoldersGetTheHook();
    void findsItemsAndDeliversInput();
    void saysWhetherAnItemIsSettled_data();
    void saysWhetherAnItemIsSettled();
    void servesOneClient();
    void tellsTheFrameThatShowsAChange();
    void tellsWhenAWidgetWindowShowsItsPage();

private:
    QJsonObject first(AutomationServer &server, const QJsonObject &query);
};

void TestAutomationServer::onlyPrivateFoldersGetTheHook_data()
{
    QTest::addColumn<bool>("set");
    QTest::addColumn<int>("permissions");
    QTest::addColumn<bool>("expected");
    const int owner = int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    QTest::newRow("unset") << false << owner << false;
    QTest::newRow("private") << true << owner << true;
    QTest::newRow("group can read") << true << (owner | int(QFileDevice::ReadGroup | QFileDevice::ExeGroup)) << false;
    QTest::newRow("others can write") << true << (owner | int(QFileDevice::WriteOther | QFileDevice::ExeOther)) << false;
}

void TestAutomationServer::onlyPrivateFoldersGetTheHook()
{
    QFETCH(bool, set);
    QFETCH(int, permissions);
    QFETCH(bool, expected);
    QTemporaryDir folder;
    QVERIFY(QFile::setPermissions(folder.path(), QFileDevice::Permissions(permissions)));
    if (set)
        qputenv(AutomationServer::environmentVariable, (folder.path() + "/socket").toUtf8());
    else
        qunsetenv(AutomationServer::environmentVariable);
    if (set && !expected)
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression("Test automation refused"));
    QCOMPARE(AutomationServer::fromEnvironment() != nullptr, expected);
    qunsetenv(AutomationServer::environmentVariable);
}

namespace {

// The hook, attached to an engine that shows one window holding the given items.
struct HookedWindow {
    QTemporaryDir folder;
    std::unique_ptr<AutomationServer> server;
    QQmlApplicationEngine engine;
    QQuickWindow *window = nullptr;

    bool show(const char *items)
    {
        qputenv(AutomationServer::environmentVariable, (folder.path() + "/socket").toUtf8());
        server = AutomationServer::fromEnvironment();
        qunsetenv(AutomationServer::environmentVariable);
        if (!server)
            return false;
        server->attach(&engine);
        engine.loadData(QByteArray("import QtQuick 2.12\nimport QtQuick.Window 2.12\n"
                                   "Window {\nwidth: 300; height: 200; visible: true\n")
                        + items + "\n}");
        if (engine.rootObjects().size() != 1)
            return false;
        window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        return window && QTest::qWaitForWindowExposed(window);
    }
};

} // namespace

QJsonObject TestAutomationServer::first(AutomationServer &server, const QJsonObject &query)
{
    QJsonObject request = query;
    request.insert("cmd", "find");
    return server.handle(request).value("items").toArray().first().toObject();
}

void TestAutomationServer::findsItemsAndDeliversInput()
{
    HookedWindow hooked;
    QVERIFY(hooked.show(R"(
            Rectangle {
                objectName: "button"; x: 20; y: 30; width: 100; height: 40
                property int clicks: 0
                property int doubleClicks: 0
                Text { text: "Press me" }
                MouseArea { anchors.fill: parent; onClicked: parent.clicks++; onDoubleClicked: parent.doubleClicks++ }
            }
            Text { text: "hidden"; visible: false }
            TextInput { objectName: "field"; x: 20; y: 100; width: 200; height: 30; focus: true })"));
    AutomationServer *server = hooked.server.get();

    const QJsonObject button = first(*server, {{"objectName", "button"}});
    QCOMPARE(button.value("x").toDouble(), 20.0);
    QCOMPARE(button.value("height").toDouble(), 40.0);
    QCOMPARE(first(*server, {{"text", "Press"}, {"contains", true}}).value("text").toString(), QStringLiteral("Press me"));
    QVERIFY(server->handle({{"cmd", "find"}, {"text", "hidden"}}).value("items").toArray().isEmpty());
    QCOMPARE(server->handle({{"cmd", "find"}, {"text", "hidden"}, {"hidden", true}}).value("items").toArray().size(), 1);

    // Two clicks in a row stay two clicks; a double click is one.
    for (const char *action : {"click", "click", "doubleClick"})
        QVERIFY(server->handle({{"cmd", "mouse"}, {"action", action}, {"x", 50}, {"y", 50}}).value("ok").toBool());
    const int handle = button.value("handle").toInt();
    QCOMPARE(server->handle({{"cmd", "property"}, {"handle", handle}, {"name", "doubleClicks"}}).value("value").toInt(), 1);
    QCOMPARE(server->handle({{"cmd", "property"}, {"handle", handle}, {"name", "clicks"}}).value("value").toInt(), 3);

    QVERIFY(server->handle({{"cmd", "mouse"}, {"action", "click"}, {"x", 50}, {"y", 110}}).value("ok").toBool());
    QVERIFY(server->handle({{"cmd", "key"}, {"type", "Hi #1"}}).value("ok").toBool());
    QVERIFY(server->handle({{"cmd", "key"}, {"key", "Backspace"}}).value("ok").toBool());
    QCOMPARE(first(*server, {{"objectName", "field"}}).value("text").toString(), QStringLiteral("Hi #"));
    QVERIFY(!server->handle({{"cmd", "key"}, {"key", "NoSuchKey"}}).value("ok").toBool());
}

void TestAutomationServer::saysWhetherAnItemIsSettled_data()
{
    QTest::addColumn<QByteArray>("items");
    // Made as a dialog loaded in the background is: in the scene before it is complete.
    QTest::addColumn<bool>("building");
    QTest::addColumn<QString>("unsettledBy");
    const QByteArray field = "width: 50; height: 20";
    QTest::newRow("still") << "Rectangle { objectName: \"it\"; " + field + " }" << false << QString();
    QTest::newRow("being built") << "Rectangle { objectName: \"it\"; " + field + " }" << true << "building";
    QTest::newRow("inside one being built") << "Item { Rectangle { objectName: \"it\"; " + field + " } }" << true
                                            << "building";
    QTest::newRow("no width yet") << QByteArray("Rectangle { objectName: \"it\"; width: 0; height: 20 }") << false
                                  << "unsized";
    QTest::newRow("hidden") << "Rectangle { objectName: \"it\"; visible: false; " + field + " }" << false << "hidden";
    // Its dialog fading in, as every dialog of the main window does.
    QTest::newRow("fading in") << "Item { opacity: 0.5; Component.onCompleted: opacity = 1\n"
                                  "Behavior on opacity { NumberAnimation { duration: 600000 } }\n"
                                  "Rectangle { objectName: \"it\"; " + field + " } }"
                               << false << "moving";
    QTest::newRow("faded in") << "Item { Behavior on opacity { NumberAnimation { duration: 600000 } }\n"
                                 "Rectangle { objectName: \"it\"; " + field + " } }"
                              << false << QString();
    QTest::newRow("sliding") << "Rectangle { objectName: \"it\"; " + field
                                    + "\nNumberAnimation on x { from: 0; to: 200; duration: 600000 } }"
                             << false << "moving";
    // An animation that never ends is how the item looks, not a way to its place.
    QTest::newRow("pulsing") << "Rectangle { objectName: \"it\"; " + field
                                    + "\nSequentialAnimation on opacity { loops: Animation.Infinite\n"
                                      "NumberAnimation { to: 0.5; duration: 1000 } NumberAnimation { to: 1; duration: 1000 } } }"
                             << false << QString();
}

void TestAutomationServer::saysWhetherAnItemIsSettled()
{
    QFETCH(QByteArray, items);
    QFETCH(bool, building);
    QFETCH(QString, unsettledBy);
    HookedWindow hooked;
    QVERIFY(hooked.show(""));
    QQmlComponent component(&hooked.engine);
    component.setData("import QtQuick 2.12\n" + items, QUrl());
    auto *root = qobject_cast<QQuickItem *>(component.beginCreate(hooked.engine.rootContext()));
    QVERIFY2(root, qPrintable(component.errorString()));
    std::unique_ptr<QQuickItem> holder(root);
    root->setParentItem(hooked.window->contentItem());
    if (!building)
        component.completeCreate();

    const QJsonObject request{{"cmd", "find"}, {"objectName", "it"}, {"hidden", true}, {"settle", true}};
    const QJsonObject look = hooked.server->handle(request).value("items").toArray().first().toObject();
    QCOMPARE(look.value("unsettledBy").toString(), unsettledBy);
    QCOMPARE(look.value("settled").toBool(), unsettledBy.isEmpty());
    // Each look asks for a frame, so that two looks can tell a frame came between them
    // even where nothing changes.
    const double frames = look.value("frames").toDouble();
    QTRY_VERIFY_WITH_TIMEOUT(hooked.server->handle(request).value("items").toArray().first().toObject().value("frames").toDouble()
                                     > frames,
                             TestWaits::generousMs);
    if (building) {
        component.completeCreate();
        const QJsonObject built = hooked.server->handle(request).value("items").toArray().first().toObject();
        QVERIFY(built.value("settled").toBool());
    }
}

void TestAutomationServer::servesOneClient()
{
    QTemporaryDir folder;
    const QString path = folder.path() + "/socket";
    qputenv(AutomationServer::environmentVariable, path.toUtf8());
    std::unique_ptr<AutomationServer> server = AutomationServer::fromEnvironment();
    qunsetenv(AutomationServer::environmentVariable);
    QVERIFY(server && server->listen());

    QLocalSocket test;
    test.connectToServer(path);
    QVERIFY(test.waitForConnected(TestWaits::generousMs));
    test.write("{\"cmd\":\"hello\",\"requestId\":7}\nnot json\n");
    QTRY_VERIFY_WITH_TIMEOUT(test.bytesAvailable() > 0 && test.canReadLine(), TestWaits::generousMs);
    const QJsonObject hello = QJsonDocument::fromJson(test.readLine()).object();
    QCOMPARE(hello.value("pid").toInt(), int(QCoreApplication::applicationPid()));
    // The reply names the request it answers, so that a client can tell a late one.
    QCOMPARE(hello.value("requestId").toInt(), 7);
    QTRY_VERIFY_WITH_TIMEOUT(test.canReadLine(), TestWaits::generousMs);
    const QJsonObject refused = QJsonDocument::fromJson(test.readLine()).object();
    QVERIFY(!refused.value("ok").toBool());
    QVERIFY(!refused.contains("requestId"));

    // Nobody joins later.
    QLocalSocket intruder;
    intruder.connectToServer(path);
    QVERIFY(!intruder.waitForConnected(500) || !intruder.waitForReadyRead(500));
}

void TestAutomationServer::tellsTheFrameThatShowsAChange()
{
    // A click shows a mark only a while later, as work queued behind the click would.
    HookedWindow hooked;
    QVERIFY(hooked.show(R"(
            Item {
                objectName: "bar"; width: 40; height: 200
                Rectangle { id: mark; width: 40; height: 20; color: "red"; visible: false }
            }
            MouseArea { x: 100; width: 200; height: 200; onClicked: later.start() }
            Timer { id: later; interval: 150; onTriggered: mark.visible = true })"));
    AutomationServer *server = hooked.server.get();
    QQuickWindow *window = hooked.window;

    const int bar = first(*server, {{"objectName", "bar"}}).value("handle").toInt();
    const QJsonObject watch = server->handle({{"cmd", "watch"}, {"under", bar}, {"className", "QQuickRectangle"}});
    QVERIFY(watch.value("ok").toBool());
    // Frames that change nothing are not taken for the change.
    window->update();
    QTest::qWait(50);
    QCOMPARE(server->handle({{"cmd", "watched"}}).value("changed").toBool(), false);
    QCOMPARE(server->handle({{"cmd", "watched"}}).value("swappedAt").toDouble(), -1.0);

    const QJsonObject click = server->handle({{"cmd", "mouse"}, {"action", "click"}, {"x", 200}, {"y", 100}});
    const double clickedAt = click.value("at").toDouble();
    QVERIFY(clickedAt >= watch.value("at").toDouble());
    QTRY_VERIFY_WITH_TIMEOUT(server->handle({{"cmd", "watched"}}).value("swappedAt").toDouble() >= 0,
        TestWaits::generousMs);
    const QJsonObject seen = server->handle({{"cmd", "watched"}});
    QVERIFY(seen.value("changed").toBool());
    // On the same clock as the click: the mark's delay lies between them.
    QVERIFY2(seen.value("changedAt").toDouble() - clickedAt >= 150, qPrintable(QJsonDocument(seen).toJson()));
    QVERIFY(seen.value("swappedAt").toDouble() >= seen.value("changedAt").toDouble());
    QVERIFY(seen.value("swappedAt").toDouble() - clickedAt < 10000);
}

void TestAutomationServer::tellsWhenAWidgetWindowShowsItsPage()
{
    HookedWindow hooked;
    QVERIFY(hooked.show(""));
    AutomationServer *server = hooked.server.get();
    QCOMPARE(server->handle({{"cmd", "widgetEvents"}}).value("events").toArray().size(), 0);
    const double before = server->handle({{"cmd", "watch"}, {"className", "QQuickRectangle"}}).value("at").toDouble();
    // A window like the report viewer, which closes again as soon as its page has loaded.
    {
        QDialog viewer;
        QLabel page(QStringLiteral("page"), &viewer);
        viewer.show();
        QVERIFY(QTest::qWaitForWindowExposed(&viewer));
        viewer.setProperty("other", true);
        viewer.setProperty("pageLoaded", true);
    }
    const QJsonArray events = server->handle({{"cmd", "widgetEvents"}}).value("events").toArray();
    // The label inside is no window; the other property is nobody's business.
    QCOMPARE(events.size(), 2);
    const QJsonObject shown = events.at(0).toObject();
    const QJsonObject loaded = events.at(1).toObject();
    QCOMPARE(shown.value("className").toString(), QStringLiteral("QDialog"));
    QCOMPARE(shown.value("event").toString(), QStringLiteral("shown"));
    QCOMPARE(loaded.value("event").toString(), QStringLiteral("pageLoaded"));
    QCOMPARE(loaded.value("ok").toBool(), true);
    // On the clock of the input and frame replies.
    QVERIFY(shown.value("at").toDouble() >= before);
    QVERIFY(loaded.value("at").toDouble() >= shown.value("at").toDouble());
}

QTEST_MAIN(TestAutomationServer)
#include "tst_automationserver.moc"
