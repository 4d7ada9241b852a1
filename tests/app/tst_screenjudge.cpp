#include "screenjudge.h"

#include <QPainter>
#include <QTest>

namespace {
QImage screenWith(const QRect &area, const QColor &color)
{
    QImage screen(1600, 1000, QImage::Format_RGB32);
    screen.fill(Qt::black);
    QPainter(&screen).fillRect(area, color);
    return screen;
}
} // namespace

class TestScreenJudge : public QObject
{
    Q_OBJECT

private slots:
    void splash_data();
    void splash();
    void mainWindow_data();
    void mainWindow();
    void welcomePanel_data();
    void welcomePanel();
};

void TestScreenJudge::splash_data()
{
    QTest::addColumn<QRect>("picture");
    QTest::addColumn<bool>("passed");
    QTest::newRow("centred") << QRect(500, 350, 600, 300) << true;
    QTest::newRow("centred, odd size") << QRect(500, 350, 601, 301) << true;
    QTest::newRow("at the top left") << QRect(0, 0, 600, 300) << false;
    QTest::newRow("ten pixels off") << QRect(510, 350, 600, 300) << false;
    QTest::newRow("nothing") << QRect() << false;
}

void TestScreenJudge::splash()
{
    QFETCH(QRect, picture);
    QFETCH(bool, passed);
    const QImage screen = screenWith(picture, QColor(200, 80, 20));
    QCOMPARE(ScreenJudge::shownArea(screen), picture);
    QCOMPARE(ScreenJudge::splashCentred(screen).passed, passed);
}

void TestScreenJudge::mainWindow_data()
{
    QTest::addColumn<QRect>("window");
    QTest::addColumn<QColor>("color");
    QTest::addColumn<bool>("passed");
    const QColor behindBackdrop(6, 7, 26);
    QTest::newRow("canvas behind the backdrop") << QRect(0, 0, 1280, 800) << behindBackdrop << true;
    QTest::newRow("smallest window") << QRect(0, 0, 980, 680) << behindBackdrop << true;
    QTest::newRow("too narrow") << QRect(0, 0, 979, 800) << behindBackdrop << false;
    QTest::newRow("canvas without backdrop") << QRect(0, 0, 1280, 800) << QColor(0x0f, 0x11, 0x40) << false;
}

void TestScreenJudge::mainWindow()
{
    QFETCH(QRect, window);
    QFETCH(QColor, color);
    QFETCH(bool, passed);
    QImage screen = screenWith(window, color);
    // Neither a panel in the middle nor the source column on the right matters.
    QPainter painter(&screen);
    painter.fillRect(QRect(400, 200, 400, 300), Qt::white);
    painter.fillRect(QRect(window.width() * 2 / 3, 0, window.width() / 3, window.height()), Qt::black);
    painter.end();
    const ScreenJudge::Verdict verdict = ScreenJudge::mainWindowBehindBackdrop(screen);
    QVERIFY2(verdict.passed == passed, qPrintable(verdict.detail));
}

void TestScreenJudge::welcomePanel_data()
{
    QTest::addColumn<QRect>("panel");
    QTest::addColumn<bool>("passed");
    // 65 % by 70 % of a 1280 x 800 window, centred.
    QTest::newRow("centred panel") << QRect(224, 120, 832, 560) << true;
    QTest::newRow("no panel") << QRect() << false;
    QTest::newRow("panel too narrow") << QRect(300, 120, 680, 560) << false;
}

void TestScreenJudge::welcomePanel()
{
    QFETCH(QRect, panel);
    QFETCH(bool, passed);
    QImage screen = screenWith(QRect(0, 0, 1280, 800), QColor(6, 7, 26));
    QPainter(&screen).fillRect(panel, QColor(0x18, 0x1a, 0x5f));
    const ScreenJudge::Verdict verdict = ScreenJudge::welcomePanelShown(screen);
    QVERIFY2(verdict.passed == passed, qPrintable(verdict.detail));
}

QTEST_APPLESS_MAIN(TestScreenJudge)
#include "tst_screenjudge.moc"
