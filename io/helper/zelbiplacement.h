#pragma once

#include <QList>
#include <QPoint>

class QRandomGenerator;

// Where a new top-level zelbi goes on the canvas: at a random point of a random grid cell
// that holds none of the existing top-level zelbis, so that new circles do not pile up,
// and where it can, far enough from every one of them that the circles do not overlap.
class ZelbiPlacement
{
public:
    // The distance, in canvas units, that keeps two circles apart on the narrowest canvas
    // the main screen shows (540 of the 700 units wide): a circle is 50 of its units across
    // there, 65 of the canvas's, and the rest is room for their borders.
    static constexpr int circleSpacing = 80;
    // How many random points of free cells are tried for one at that distance.
    static constexpr int spacingAttempts = 64;

    // occupied: the positions of the zelbis without parent. random defaults to the
    // process-wide generator; tests pass a seeded one.
    explicit ZelbiPlacement(const QList<QPoint> &occupied, QRandomGenerator *random = nullptr);

    // A grid of fifths by eighths of the canvas first; when every cell is taken, one of
    // half-size cells; when those are all taken too, any point. Never (-1, -1).
    QPoint newZelbiPosition(int canvasWidth, int canvasHeight) const;

    // A random point of a random free cell of the grid, at circleSpacing from every zelbi
    // when one of the points tried is; otherwise the point tried that lies farthest from
    // its nearest zelbi. With no zelbi at all any point will do. When no cell is free: (-1, -1) with allowFailure, otherwise any point.
    // "Any point" lies in [0, width - cellWidth) x [0, height - cellHeight); an axis
    // with no room for a whole cell gives 0.
    QPoint findFreePosition(int width, int height, int cellWidth, int cellHeight, bool allowFailure) const;

private:
    QPoint anyPoint(int rangeX, int rangeY) const;
    // The squared distance from the point to the nearest zelbi.
    qint64 nearestSquared(const QPoint &point) const;
    int below(int bound) const;

    QList<QPoint> m_occupied;
    QRandomGenerator *m_random;
};
