#include "imagerecipe.h"
#include "palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

// The pictures of the zelbi canvas, drawn at twice their size in density-independent
// units so they stay sharp on dense screens.
namespace {

using Palette::orange;
const QColor darkOrange(0xd9, 0x6a, 0x00);
using Palette::cream;
const QColor navy(0x18, 0x1a, 0x5f);

// A sheet of text lines with a folded corner: a span of text on its way to a zelbi.
void paintDragSymbol(QPainter &painter, const QSize &size)
{
    const QRectF box = QRectF(QPointF(0, 0), size).adjusted(size.width() * 0.18, size.height() * 0.1,
                                                            -size.width() * 0.18, -size.height() * 0.1);
    const qreal fold = box.width() * 0.3;
    QPainterPath sheet;
    sheet.moveTo(box.topLeft());
    sheet.lineTo(box.right() - fold, box.top());
    sheet.lineTo(box.right(), box.top() + fold);
    sheet.lineTo(box.bottomRight());
    sheet.lineTo(box.bottomLeft());
    sheet.closeSubpath();
    painter.setPen(QPen(navy, size.width() / 40.0));
    painter.setBrush(cream);
    painter.drawPath(sheet);

    QPainterPath corner;
    corner.moveTo(box.right() - fold, box.top());
    corner.lineTo(box.right() - fold, box.top() + fold);
    corner.lineTo(box.right(), box.top() + fold);
    painter.setBrush(QColor(0xd8, 0xd8, 0xe8));
    painter.drawPath(corner);

    // Text lines, the middle ones marked in the canvas's orange as a coded span.
    const qreal left = box.left() + box.width() * 0.15;
    const qreal right = box.right() - box.width() * 0.15;
    const qreal step = box.height() / 7;
    painter.setPen(Qt::NoPen);
    for (int line = 0; line < 5; ++line) {
        const qreal y = box.top() + step * (line + 1.5);
        const qreal end = line == 0 ? right - fold * 0.6 : (line == 4 ? left + (right - left) * 0.6 : right);
        painter.setBrush(line == 2 || line == 3 ? orange : QColor(0x51, 0x51, 0x5e));
        painter.drawRoundedRect(QRectF(left, y - step * 0.18, end - left, step * 0.36), step * 0.18, step * 0.18);
    }
}

// An orange disc with a white plus: a new zelbi.
void paintAddZelbiButton(QPainter &painter, const QSize &size)
{
    const QRectF box = QRectF(QPointF(0, 0), size).adjusted(3, 3, -3, -3);
    QRadialGradient fill(box.center() - QPointF(box.width() * 0.15, box.height() * 0.15), box.width() * 0.7);
    fill.setColorAt(0, orange.lighter(115));
    fill.setColorAt(1, darkOrange);
    painter.setPen(QPen(cream, size.width() / 30.0));
    painter.setBrush(fill);
    painter.drawEllipse(box);

    const qreal arm = box.width() * 0.26;
    const qreal thickness = box.width() * 0.11;
    const QPointF c = box.center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(QRectF(c.x() - arm, c.y() - thickness / 2, arm * 2, thickness), thickness / 2,
                            thickness / 2);
    painter.drawRoundedRect(QRectF(c.x() - thickness / 2, c.y() - arm, thickness, arm * 2), thickness / 2,
                            thickness / 2);
}

} // namespace

QList<ImageRecipe> canvasImageRecipes()
{
    return {
        {QStringLiteral("drag_symbol.png"), QSize(96, 96), paintDragSymbol},
        {QStringLiteral("add-zelbi-button.png"), QSize(120, 120), paintAddZelbiButton},
    };
}
