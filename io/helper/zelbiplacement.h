#pragma once

#include <QList>
#include <QPoint>

class QRandomGenerator;

// Where a new top-level zelbi goes on the canvas: at a random point of a random grid cell
// that holds none of the existing top-level zelbis, so that new circles do not pile up.
class ZelbiPlacement
{
public:
    // occupied: the positions of the zelbis without parent. random defaults to the
    // process-wide generator; tests pass a seeded one.
    explicit ZelbiPlacement(const QList<QPoint> &occupied, QRandomGenerator *random = nullptr);

    // A grid of fifths by eighths of the canvas first; when every cell is taken, one of
    // half-size cells; when those are all taken too, any point. Never (-1, -1).
    QPoint newZelbiPosition(int canvasWidth, int canvasHeight) const;

    // A random point of a random free cell of the grid. With no zelbi at all any point
    // will do. When no cell is free: (-1, -1) with allowFailure, otherwise any point.
    // "Any point" lies in [0, width - cellWidth) x [0, height - cellHeight); an axis
    // with no room for a whole cell gives 0.
    QPoint findFreePosition(int width, int height, int cellWidth, int cellHeight, bool allowFailure) const;

private:
    QPoint anyPoint(int rangeX, int rangeY) const;
    int below(int bound) const;

    QList<QPoint> m_occupied;
    QRandomGenerator *m_random;
};
