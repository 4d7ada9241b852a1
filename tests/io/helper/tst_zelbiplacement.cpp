#include "zelbiplacement.h"

#include <QRandomGenerator>
#include <QRect>
#include <QTest>

#include <algorithm>
#include <cmath>

namespace {
QList<QPoint> everyCell(int width, int height, int cellWidth, int cellHeight)
{
    QList<QPoint> points;
    for (int x = 0; x < width; x += cellWidth)
        for (int y = 0; y < height; y += cellHeight)
            points << QPoint(x, y);
    return points;
}
} // namespace

class TestZelbiPlacement : public QObject
{
    Q_OBJECT

private slots:
    void newPositionStaysInRange_data();
    void newPositionStaysInRange();
    void cellEdges_data();
    void cellEdges();
    void fullGridFailsOnlyWhenAllowed();
    void newCircleKeepsApart_data();
    void newCircleKeepsApart();
    void crowdedCanvasTakesTheWidestGap();

private:
    QRandomGenerator m_random{20261214};
};

// Every case is drawn many times: the position is random, its bounds are not.
void TestZelbiPlacement::newPositionStaysInRange_data()
{
    QTest::addColumn<QList<QPoint>>("occupied");
    QTest::addColumn<QSize>("canvas");
    QTest::addColumn<QRect>("allowed");

    QTest::newRow("empty canvas") << QList<QPoint>() << QSize(500, 400) << QRect(0, 0, 400, 350);
    // Cells of 100 x 50, all taken: half-size cells of 50 x 25 take over.
    QTest::newRow("full grid, half cells free") << everyCell(400, 350, 100, 50) << QSize(500, 400)
                                                << QRect(0, 0, 450, 375);
    // Half-size cells all taken too: any point of the half-size range, never (-1, -1).
    QTest::newRow("both grids full") << everyCell(450, 375, 50, 25) << QSize(500, 400) << QRect(0, 0, 450, 375);
    QTest::newRow("width 0") << QList<QPoint>{QPoint(3, 3)} << QSize(0, 400) << QRect(0, 0, 1, 375);
    QTest::newRow("width 1") << QList<QPoint>{QPoint(3, 3)} << QSize(1, 400) << QRect(0, 0, 1, 375);
    QTest::newRow("height 1, empty") << QList<QPoint>() << QSize(500, 1) << QRect(0, 0, 400, 1);
    QTest::newRow("no canvas at all") << QList<QPoint>() << QSize(0, 0) << QRect(0, 0, 1, 1);
}

void TestZelbiPlacement::newPositionStaysInRange()
{
    QFETCH(QList<QPoint>, occupied);
    QFETCH(QSize, canvas);
    QFETCH(QRect, allowed);
    const ZelbiPlacement placement(occupied, &m_random);
    for (int i = 0; i < 300; ++i) {
        const QPoint point = placement.newZelbiPosition(canvas.width(), canvas.height());
        QVERIFY2(allowed.contains(point), qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
    }
}

// Two cells of 10 x 10 side by side (canvas 30 x 20, so x runs over 0 and 10).
void TestZelbiPlacement::cellEdges_data()
{
    QTest::addColumn<QPoint>("zelbi");
    QTest::addColumn<QRect>("freeCell");
    QTest::newRow("on the first cell's left edge") << QPoint(0, 5) << QRect(10, 0, 10, 10);
    QTest::newRow("on the first cell's top edge") << QPoint(5, 0) << QRect(10, 0, 10, 10);
    QTest::newRow("on its last column") << QPoint(9, 9) << QRect(10, 0, 10, 10);
    QTest::newRow("one past it: the next cell's") << QPoint(10, 9) << QRect(0, 0, 10, 10);
}

void TestZelbiPlacement::cellEdges()
{
    QFETCH(QPoint, zelbi);
    QFETCH(QRect, freeCell);
    const ZelbiPlacement placement({zelbi}, &m_random);
    for (int i = 0; i < 100; ++i) {
        const QPoint point = placement.findFreePosition(30, 20, 10, 10, true);
        QVERIFY2(freeCell.contains(point), qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
    }
}

void TestZelbiPlacement::fullGridFailsOnlyWhenAllowed()
{
    const ZelbiPlacement placement({QPoint(0, 0), QPoint(10, 0)}, &m_random);
    QCOMPARE(placement.findFreePosition(30, 20, 10, 10, true), QPoint(-1, -1));
    const QPoint anywhere = placement.findFreePosition(30, 20, 10, 10, false);
    QVERIFY(QRect(0, 0, 20, 10).contains(anywhere));
}

namespace {
int nearest(const QPoint &point, const QList<QPoint> &zelbis)
{
    qreal distance = 1e9;
    for (const QPoint &zelbi : zelbis)
        distance = std::min(distance, std::hypot(qreal(point.x() - zelbi.x()), qreal(point.y() - zelbi.y())));
    return int(distance);
}
} // namespace

// The canvas as the new-zelbi button asks (650 x 475): each new circle lands at the
// spacing from all the others, placed one after another as a user adds them.
void TestZelbiPlacement::newCircleKeepsApart_data()
{
    QTest::addColumn<QList<QPoint>>("first");
    QTest::addColumn<int>("added");
    QTest::newRow("empty canvas, twelve added") << QList<QPoint>() << 12;
    // Just across the cell borders from the free cells' corners.
    QTest::newRow("zelbis on cell corners") << QList<QPoint>{QPoint(129, 58), QPoint(261, 119), QPoint(389, 176)} << 8;
    QTest::newRow("one in the middle, twenty added") << QList<QPoint>{QPoint(325, 237)} << 20;
}

void TestZelbiPlacement::newCircleKeepsApart()
{
    QFETCH(QList<QPoint>, first);
    QFETCH(int, added);
    for (int run = 0; run < 20; ++run) {
        QList<QPoint> zelbis = first;
        for (int i = 0; i < added; ++i) {
            const QPoint point = ZelbiPlacement(zelbis, &m_random).newZelbiPosition(650, 475);
            if (!zelbis.isEmpty())
                QVERIFY2(nearest(point, zelbis) >= ZelbiPlacement::circleSpacing,
                         qPrintable(QStringLiteral("circle %1 at %2,%3 is %4 from the nearest")
                                            .arg(i).arg(point.x()).arg(point.y()).arg(nearest(point, zelbis))));
            zelbis << point;
        }
    }
}

// No point at the spacing anywhere: the new circle still goes into the free cell.
void TestZelbiPlacement::crowdedCanvasTakesTheWidestGap()
{
    // Every cell of 10 x 10 but the last holds a zelbi; spacing is out of reach.
    QList<QPoint> zelbis = everyCell(40, 10, 10, 10);
    zelbis.removeLast();
    const ZelbiPlacement placement(zelbis, &m_random);
    for (int i = 0; i < 50; ++i) {
        const QPoint point = placement.findFreePosition(50, 20, 10, 10, true);
        QVERIFY2(QRect(30, 0, 10, 10).contains(point), qPrintable(QStringLiteral("%1,%2").arg(point.x()).arg(point.y())));
    }
}

QTEST_APPLESS_MAIN(TestZelbiPlacement)
#include "tst_zelbiplacement.moc"
