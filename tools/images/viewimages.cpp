#include "imagerecipe.h"

#include <QPainter>
#include <QPainterPath>

namespace {

// A left-pointing arrow beside the zelbi picked in the hierarchy view: a cream head on an
// orange shaft, outlined so it reads on light and dark backgrounds alike.
void paintArrowLeft(QPainter &painter, const QSize &size)
{
    const qreal w = size.width();
    const qreal h = size.height();
    QPainterPath arrow;
    arrow.moveTo(w * 0.08, h * 0.5);
    arrow.lineTo(w * 0.5, h * 0.12);
    arrow.lineTo(w * 0.5, h * 0.34);
    arrow.lineTo(w * 0.92, h * 0.34);
    arrow.lineTo(w * 0.92, h * 0.66);
    arrow.lineTo(w * 0.5, h * 0.66);
    arrow.lineTo(w * 0.5, h * 0.88);
    arrow.closeSubpath();
    painter.setPen(QPen(QColor(0x0f, 0x11, 0x40), qMax<qreal>(1.0, w / 28), Qt::SolidLine, Qt::RoundCap,
                        Qt::RoundJoin));
    painter.setBrush(QColor(0xfc, 0x8f, 0x00));
    painter.drawPath(arrow);
}

} // namespace

QList<ImageRecipe> viewImageRecipes()
{
    // Twice the size it is shown at (28 dp), so it stays sharp on dense screens.
    return {
        {QStringLiteral("zelbi_arrow_left.png"), QSize(56, 56), paintArrowLeft},
    };
}
