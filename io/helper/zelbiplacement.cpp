#include "zelbiplacement.h"

#include <QRandomGenerator>
#include <QRect>

#include <algorithm>
#include <limits>

ZelbiPlacement::ZelbiPlacement(const QList<QPoint> &occupied, QRandomGenerator *random)
    : m_occupied(occupied), m_random(random ? random : QRandomGenerator::global())
{
}

QPoint ZelbiPlacement::newZelbiPosition(int canvasWidth, int canvasHeight) const
{
    const int cellWidth = std::max(1, canvasWidth / 5);
    const int cellHeight = std::max(1, canvasHeight / 8);
    const QPoint first = findFreePosition(canvasWidth, canvasHeight, cellWidth, cellHeight, true);
    if (first != QPoint(-1, -1))
        return first;
    return findFreePosition(canvasWidth, canvasHeight, std::max(1, cellWidth / 2), std::max(1, cellHeight / 2),
                            false);
}

QPoint ZelbiPlacement::findFreePosition(int width, int height, int cellWidth, int cellHeight, bool allowFailure) const
{
    const int rangeX = width - cellWidth;
    const int rangeY = height - cellHeight;
    if (m_occupied.isEmpty())
        return anyPoint(rangeX, rangeY);

    QList<QRect> freeCells;
    for (int x = 0; x < rangeX; x += cellWidth) {
        for (int y = 0; y < rangeY; y += cellHeight) {
            const QRect cell(x, y, cellWidth, cellHeight);
            const bool taken = std::any_of(m_occupied.cbegin(), m_occupied.cend(),
                                           [&cell](const QPoint &point) { return cell.contains(point); });
            if (!taken)
                freeCells.append(cell);
        }
    }
    if (freeCells.isEmpty())
        return allowFailure ? QPoint(-1, -1) : anyPoint(rangeX, rangeY);

    const qint64 spacingSquared = qint64(circleSpacing) * circleSpacing;
    QPoint best;
    qint64 bestDistance = -1;
    for (int attempt = 0; attempt < spacingAttempts && bestDistance < spacingSquared; ++attempt) {
        const QRect cell = freeCells.at(below(freeCells.size()));
        const int y = cell.top() + below(cellHeight);
        const int x = cell.left() + below(cellWidth);
        const QPoint point(x, y);
        const qint64 distance = nearestSquared(point);
        if (distance > bestDistance) {
            best = point;
            bestDistance = distance;
        }
    }
    return best;
}

qint64 ZelbiPlacement::nearestSquared(const QPoint &point) const
{
    qint64 nearest = std::numeric_limits<qint64>::max();
    for (const QPoint &zelbi : m_occupied) {
        const qint64 dx = point.x() - zelbi.x();
        const qint64 dy = point.y() - zelbi.y();
        nearest = std::min(nearest, dx * dx + dy * dy);
    }
    return nearest;
}

QPoint ZelbiPlacement::anyPoint(int rangeX, int rangeY) const
{
    const int y = below(rangeY);
    const int x = below(rangeX);
    return QPoint(x, y);
}

// A random number in [0, bound); 0 when the range is empty, where a plain modulo would
// divide by zero.
int ZelbiPlacement::below(int bound) const
{
    return bound > 0 ? int(m_random->bounded(quint32(bound))) : 0;
}
