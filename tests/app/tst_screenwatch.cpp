#include "screenwatch.h"

#include <QPainter>
#include <QTest>

#include <limits>

namespace {
const QRect splashArea(500, 350, 600, 300);

QImage screenAt(qint64 now, qint64 splashFrom)
{
    QImage screen(1600, 1000, QImage::Format_RGB32);
    screen.fill(Qt::black);
    if (now >= splashFrom)
        QPainter(&screen).fillRect(splashArea, QColor(200, 80, 20));
    return screen;
}
} // namespace

// The watch on a made-up clock: time passes only while it waits for the program.
class TestScreenWatch : public QObject
{
    Q_OBJECT

private slots:
    void waitFor_data();
    void waitFor();
};

void TestScreenWatch::waitFor_data()
{
    QTest::addColumn<qint64>("splashFrom");
    QTest::addColumn<qint64>("programEndsAt");
    QTest::addColumn<bool>("seen");
    QTest::addColumn<qint64>("at");
    const qint64 never = std::numeric_limits<qint64>::max();
    // A busy machine brought the splash well after the second that fixed-time grabs allowed.
    QTest::newRow("at once") << qint64(0) << never << true << qint64(0);
    QTest::newRow("late, on a busy machine") << qint64(2500) << never << true << qint64(2500);
    QTest::newRow("just before the limit") << qint64(59950) << never << true << qint64(60000);
    QTest::newRow("never") << never << never << false << qint64(60000);
    QTest::newRow("the program ends first") << never << qint64(1000) << false << qint64(900);
}

void TestScreenWatch::waitFor()
{
    QFETCH(qint64, splashFrom);
    QFETCH(qint64, programEndsAt);
    qint64 now = 0;
    int grabs = 0;
    const ScreenWatch::Source source{[&] {
                                         ++grabs;
                                         return screenAt(now, splashFrom);
                                     },
                                     [&] { return now; },
                                     [&](int milliseconds) {
                                         now += milliseconds;
                                         return now < programEndsAt;
                                     }};
    const ScreenWatch::Sighting sighting = ScreenWatch::waitFor(source, ScreenJudge::splashCentred, 60000, 100);
    QTEST(sighting.seen, "seen");
    QTEST(sighting.at, "at");
    QCOMPARE(sighting.verdict.passed, sighting.seen);
    QCOMPARE(ScreenJudge::shownArea(sighting.picture), sighting.seen ? splashArea : QRect());
    // Polled, not grabbed in a busy loop: one picture per interval at most.
    QVERIFY2(grabs <= sighting.at / 100 + 1, qPrintable(QString::number(grabs)));
}

QTEST_APPLESS_MAIN(TestScreenWatch)
#include "tst_screenwatch.moc"
