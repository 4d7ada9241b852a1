#include "imagerecipe.h"
#include "palette.h"

#include <QPainter>
#include <QPainterPath>

// The introduction's pictures: a drawing of the main window and, per step, an overlay of
// the same size that dims everything but the part the step explains.
namespace {

const QSize slideSize(2154, 1600);
using Palette::orange;
const QColor canvasBlue(0x0f, 0x11, 0x40);
const QColor barGrey(0x3d, 0x3a, 0x35);
const QColor panelGrey(0x51, 0x51, 0x5e);
const QColor textGrey(0xc8, 0xc8, 0xc8);

// Where the parts of the drawn main window lie, as fractions of the picture.
const QRectF actionBar(0.0, 0.0, 0.6, 0.06);
const QRectF canvas(0.0, 0.06, 0.6, 0.9);
const QRectF rightColumn(0.6, 0.0, 0.4, 0.96);
const QRectF statusBar(0.0, 0.96, 1.0, 0.04);

QRectF scaled(const QRectF &fraction, const QSize &size)
{
    return QRectF(fraction.x() * size.width(), fraction.y() * size.height(), fraction.width() * size.width(),
                  fraction.height() * size.height());
}

void paintMainWindow(QPainter &painter, const QSize &size)
{
    painter.fillRect(QRect(QPoint(0, 0), size), barGrey);
    painter.fillRect(scaled(canvas, size), canvasBlue);
    painter.fillRect(scaled(statusBar, size), Qt::black);

    // Thirteen tool buttons along the action bar.
    const QRectF bar = scaled(actionBar, size);
    const qreal button = bar.height() * 0.7;
    painter.setPen(Qt::NoPen);
    for (int i = 0; i < 13; ++i) {
        painter.setBrush(i == 0 ? orange : panelGrey);
        painter.drawRoundedRect(QRectF(bar.left() + 20 + i * (button + 18), bar.top() + bar.height() * 0.15, button,
                                       button),
                                8, 8);
    }

    // Zelbis on the canvas, with the new-zelbi button in a corner.
    const QRectF area = scaled(canvas, size);
    const QList<QPair<QPointF, QColor>> zelbis = {
        {{0.25, 0.3}, QColor(0xfc, 0x8f, 0x00)}, {{0.7, 0.28}, QColor(0x4f, 0x9d, 0xe8)},
        {{0.45, 0.62}, QColor(0xfa, 0xcf, 0x6e)}, {{0.78, 0.7}, QColor(0x6e, 0xc9, 0x7a)},
    };
    for (const auto &zelbi : zelbis) {
        painter.setBrush(zelbi.second);
        painter.drawEllipse(QPointF(area.left() + zelbi.first.x() * area.width(),
                                    area.top() + zelbi.first.y() * area.height()),
                            area.width() * 0.09, area.width() * 0.09);
    }
    painter.setBrush(orange);
    painter.drawEllipse(QPointF(area.right() - 90, area.bottom() - 90), 50, 50);

    // The right column: tabs, a header row and lines of answer text.
    const QRectF column = scaled(rightColumn, size);
    painter.setBrush(panelGrey);
    for (int i = 0; i < 3; ++i)
        painter.drawRoundedRect(QRectF(column.left() + 20 + i * 220, column.top() + 20, 200, 60), 6, 6);
    painter.setBrush(textGrey);
    for (int line = 0; line < 30; ++line) {
        const qreal width = column.width() * (0.55 + 0.3 * ((line * 7) % 5) / 4.0);
        painter.drawRect(QRectF(column.left() + 40, column.top() + 200 + line * 42, width - 80, 14));
    }
}

// Dims the whole picture but the marked part, and rings the part in orange.
std::function<void(QPainter &, const QSize &)> overlay(const QRectF &fraction)
{
    return [fraction](QPainter &painter, const QSize &size) {
        const QRectF marked = scaled(fraction, size).adjusted(-8, -8, 8, 8);
        QPainterPath dim;
        dim.addRect(QRectF(QPointF(0, 0), size));
        QPainterPath hole;
        hole.addRoundedRect(marked, 16, 16);
        painter.fillPath(dim.subtracted(hole), QColor(0, 0, 0, 150));
        painter.setPen(QPen(orange, 10));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(marked, 16, 16);
    };
}

} // namespace

QList<ImageRecipe> slideImageRecipes()
{
    return {
        {QStringLiteral("slides/main.png"), slideSize, paintMainWindow},
        {QStringLiteral("slides/import.png"), slideSize, overlay(QRectF(0.0, 0.0, 0.05, 0.06))},
        {QStringLiteral("slides/metadata.png"), slideSize, overlay(QRectF(0.6, 0.06, 0.4, 0.06))},
        {QStringLiteral("slides/sources_list.png"), slideSize, overlay(QRectF(0.6, 0.0, 0.33, 0.06))},
        {QStringLiteral("slides/add_zelbi.png"), slideSize, overlay(QRectF(0.53, 0.86, 0.07, 0.1))},
        {QStringLiteral("slides/zelbi.png"), slideSize, overlay(QRectF(0.07, 0.15, 0.2, 0.3))},
        {QStringLiteral("slides/search.png"), slideSize, overlay(QRectF(0.2, 0.0, 0.05, 0.06))},
        {QStringLiteral("slides/query.png"), slideSize, overlay(QRectF(0.25, 0.0, 0.05, 0.06))},
        {QStringLiteral("slides/report.png"), slideSize, overlay(QRectF(0.3, 0.0, 0.1, 0.06))},
        {QStringLiteral("slides/home.png"), slideSize, overlay(QRectF(0.0, 0.0, 0.035, 0.06))},
    };
}
