#include "actionbarimages.h"

#include <QPainter>
#include <QPainterPath>

// Line icons on a 24-unit grid, scaled to the picture: one orange that reads on the dark
// bar and on the light one.
namespace {

const QColor stroke(0xfc, 0x8f, 0x00);
const QColor pressedFill(0xfa, 0xcf, 0x6e);
const int iconSize = 62;

using Drawing = std::function<void(QPainter &painter)>;

QPen linePen()
{
    QPen pen(stroke, 2.0);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

ImageRecipe icon(const QString &name, const Drawing &draw)
{
    return {QStringLiteral("action_%1.png").arg(name), QSize(iconSize, iconSize),
            [draw](QPainter &painter, const QSize &size) {
                painter.scale(size.width() / 24.0, size.height() / 24.0);
                painter.setPen(linePen());
                painter.setBrush(Qt::NoBrush);
                draw(painter);
            }};
}

// A curved arrow for undo (pointing left) and redo (mirrored).
void drawTurnArrow(QPainter &painter, bool mirrored)
{
    if (mirrored) {
        painter.translate(24, 0);
        painter.scale(-1, 1);
    }
    QPainterPath path(QPointF(5, 10));
    path.lineTo(15, 10);
    path.cubicTo(QPointF(21, 10), QPointF(21, 19), QPointF(15, 19));
    path.lineTo(10, 19);
    painter.drawPath(path);
    painter.drawPolyline(QPolygonF({QPointF(9, 6), QPointF(5, 10), QPointF(9, 14)}));
}

void drawGroups(QPainter &painter, bool pressed)
{
    if (pressed)
        painter.setBrush(pressedFill);
    painter.drawEllipse(QPointF(9, 10), 5, 5);
    painter.drawEllipse(QPointF(15, 10), 5, 5);
    painter.drawEllipse(QPointF(12, 15), 5, 5);
}

} // namespace

QList<ImageRecipe> actionBarImageRecipes()
{
    return {
        icon(QStringLiteral("home"), [](QPainter &p) {
            p.drawPolyline(QPolygonF({QPointF(3, 12), QPointF(12, 4), QPointF(21, 12)}));
            p.drawPolyline(QPolygonF({QPointF(6, 10), QPointF(6, 20), QPointF(18, 20), QPointF(18, 10)}));
            p.drawRect(QRectF(10, 14, 4, 6));
        }),
        icon(QStringLiteral("project"), [](QPainter &p) {
            p.drawPolygon(QPolygonF({QPointF(3, 6), QPointF(9, 6), QPointF(11, 8), QPointF(21, 8),
                                     QPointF(21, 19), QPointF(3, 19)}));
            p.drawLine(QPointF(3, 11), QPointF(21, 11));
        }),
        icon(QStringLiteral("export"), [](QPainter &p) {
            p.drawPolyline(QPolygonF({QPointF(9, 8), QPointF(5, 8), QPointF(5, 20), QPointF(19, 20),
                                      QPointF(19, 16)}));
            p.drawLine(QPointF(11, 14), QPointF(20, 5));
            p.drawPolyline(QPolygonF({QPointF(14, 5), QPointF(20, 5), QPointF(20, 11)}));
        }),
        icon(QStringLiteral("undo"), [](QPainter &p) { drawTurnArrow(p, false); }),
        icon(QStringLiteral("redo"), [](QPainter &p) { drawTurnArrow(p, true); }),
        icon(QStringLiteral("view"), [](QPainter &p) {
            QPainterPath eye(QPointF(2, 12));
            eye.quadTo(QPointF(12, 2), QPointF(22, 12));
            eye.quadTo(QPointF(12, 22), QPointF(2, 12));
            p.drawPath(eye);
            p.drawEllipse(QPointF(12, 12), 3, 3);
        }),
        icon(QStringLiteral("groups"), [](QPainter &p) { drawGroups(p, false); }),
        icon(QStringLiteral("groups_pressed"), [](QPainter &p) { drawGroups(p, true); }),
        icon(QStringLiteral("query"), [](QPainter &p) {
            p.drawEllipse(QPointF(10, 10), 6, 6);
            p.drawLine(QPointF(14.5, 14.5), QPointF(21, 21));
        }),
        icon(QStringLiteral("panel"), [](QPainter &p) {
            p.drawRect(QRectF(3, 4, 18, 16));
            p.setBrush(stroke);
            p.drawRect(QRectF(3, 4, 18, 5));
        }),
        icon(QStringLiteral("compare"), [](QPainter &p) {
            p.drawRect(QRectF(3, 4, 8, 16));
            p.drawRect(QRectF(13, 4, 8, 16));
        }),
        icon(QStringLiteral("single"), [](QPainter &p) { p.drawRect(QRectF(4, 4, 16, 16)); }),
        icon(QStringLiteral("update"), [](QPainter &p) {
            p.drawArc(QRectF(4, 4, 16, 16), 30 * 16, 300 * 16);
            p.drawPolyline(QPolygonF({QPointF(20, 4), QPointF(19, 8.5), QPointF(15, 7.5)}));
        }),
        icon(QStringLiteral("help"), [](QPainter &p) {
            p.drawEllipse(QPointF(12, 12), 9, 9);
            QPainterPath mark(QPointF(9.5, 9.5));
            mark.cubicTo(QPointF(9.5, 6), QPointF(15, 6), QPointF(14.5, 10));
            mark.cubicTo(QPointF(14, 12), QPointF(12, 12), QPointF(12, 14));
            p.drawPath(mark);
            p.setBrush(stroke);
            p.drawEllipse(QPointF(12, 17), 0.6, 0.6);
        }),
        icon(QStringLiteral("settings"), [](QPainter &p) {
            p.drawEllipse(QPointF(12, 12), 3, 3);
            p.drawEllipse(QPointF(12, 12), 7, 7);
            for (int i = 0; i < 8; ++i) {
                p.save();
                p.translate(12, 12);
                p.rotate(i * 45);
                p.drawLine(QPointF(0, -7), QPointF(0, -10));
                p.restore();
            }
        }),
    };
}
