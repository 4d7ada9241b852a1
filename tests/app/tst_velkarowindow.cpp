#include "testwaits.h"
#include "velkarowindow.h"

#include <QQmlComponent>
#include <QQmlEngine>
#include <QResizeEvent>
#include <QSignalSpy>
#include <QTest>
#include <qpa/qwindowsysteminterface.h>

#include <memory>

namespace {
// A resize as the window system reports one: delivered as a spontaneous event, at once.
void userResize(QWindow *window, int width, int height)
{
    QWindowSystemInterface::handleGeometryChange<QWindowSystemInterface::SynchronousDelivery>(
            window, QRect(window->position(), QSize(width, height)));
}
} // namespace

class TestVelkaroWindow : public QObject
{
    Q_OBJECT

private slots:
    void startsSettledWithTheFullScreenHint();
    void programResizeIsNoUserResize();
    void burstOfUserResizes();
    void refusedCloseKeepsTheWindow_data();
    void refusedCloseKeepsTheWindow();
};

void TestVelkaroWindow::startsSettledWithTheFullScreenHint()
{
    VelkaroWindow window;
    QVERIFY(!window.isResizing());
    QVERIFY(window.flags().testFlag(Qt::WindowFullscreenButtonHint));
}

void TestVelkaroWindow::programResizeIsNoUserResize()
{
    VelkaroWindow window;
    window.create();
    QSignalSpy changed(&window, &VelkaroWindow::isResizingChanged);
    QResizeEvent resize(QSize(300, 200), QSize(100, 100));
    QCoreApplication::sendEvent(&window, &resize);
    QVERIFY(!window.isResizing());
    QTest::qWait(4 * VelkaroWindow::settleMilliseconds);
    QCOMPARE(changed.count(), 0);
}

void TestVelkaroWindow::burstOfUserResizes()
{
    VelkaroWindow window;
    window.resize(200, 150);
    window.create();
    QSignalSpy changed(&window, &VelkaroWindow::isResizingChanged);

    for (int step = 1; step <= 5; ++step)
        userResize(&window, 200 + 10 * step, 150 + 5 * step);
    QCOMPARE(window.size(), QSize(250, 175));
    QVERIFY(window.isResizing());
    QCOMPARE(changed.count(), 1);

    QTRY_VERIFY_WITH_TIMEOUT(!window.isResizing(), TestWaits::generousMs);
    QCOMPARE(changed.count(), 2);
    QTest::qWait(4 * VelkaroWindow::settleMilliseconds);
    QCOMPARE(changed.count(), 2);
}

void TestVelkaroWindow::refusedCloseKeepsTheWindow_data()
{
    QTest::addColumn<bool>("refuse");
    QTest::newRow("refused") << true;
    QTest::newRow("accepted") << false;
}

void TestVelkaroWindow::refusedCloseKeepsTheWindow()
{
    QFETCH(bool, refuse);
    qmlRegisterType<VelkaroWindow>("Velkaro", 1, 2, "VelkaroWindow");
    QQmlEngine engine;
    QQmlComponent component(&engine);
    component.setData("import QtQuick 2.0\nimport QtQuick.Window 2.2\nimport Velkaro 1.2\n"
                      "VelkaroWindow { width: 100; height: 80; visible: true\n"
                      "  property bool refuse; property int asked: 0\n"
                      "  onWindowClosing: { ++asked; close.accepted = !refuse } }",
                      QUrl());
    std::unique_ptr<QObject> object(component.create());
    QVERIFY2(object, qPrintable(component.errorString()));
    auto *window = qobject_cast<VelkaroWindow *>(object.get());
    window->setProperty("refuse", refuse);
    QVERIFY(QTest::qWaitForWindowExposed(window));

    window->close();
    QCOMPARE(window->property("asked").toInt(), 1);
    QCOMPARE(window->isVisible(), refuse);
}

QTEST_MAIN(TestVelkaroWindow)
#include "tst_velkarowindow.moc"
