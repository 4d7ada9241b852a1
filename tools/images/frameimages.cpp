#include "imagerecipe.h"
#include "palette.h"

#include <QFont>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>

// The palette of the dark theme, so the pictures sit well on it and on the light one.
namespace {

using Palette::orange;
const QColor darkOrange(0xd9, 0x6a, 0x00);
const QColor navy(0x18, 0x1a, 0x5f);
const QColor deepNavy(0x0f, 0x11, 0x40);
using Palette::cream;
const QColor gold(0xfa, 0xcf, 0x6e);

QFont lato(int pixelSize, bool bold)
{
    QFont font(QStringLiteral("Lato"));
    font.setPixelSize(pixelSize);
    font.setBold(bold);
    return font;
}

// Three overlapping circles: the program's zelbis, coded text where they meet.
void paintZelbiMark(QPainter &painter, const QRectF &box)
{
    const qreal r = box.width() * 0.24;
    const QPointF centre = box.center();
    const QList<QPair<QPointF, QColor>> circles = {
        {centre + QPointF(-r * 0.75, r * 0.45), QColor(0xfc, 0x8f, 0x00, 220)},
        {centre + QPointF(r * 0.75, r * 0.45), QColor(0x4f, 0x9d, 0xe8, 220)},
        {centre + QPointF(0, -r * 0.8), QColor(0xfa, 0xcf, 0x6e, 220)},
    };
    painter.setPen(QPen(cream, qMax<qreal>(1.0, box.width() / 80)));
    for (const auto &circle : circles) {
        painter.setBrush(circle.second);
        painter.drawEllipse(circle.first, r, r);
    }
}

void paintSplash(QPainter &painter, const QSize &size)
{
    const QRectF card = QRectF(QPointF(0, 0), size).adjusted(4, 4, -4, -4);
    QLinearGradient background(card.topLeft(), card.bottomRight());
    background.setColorAt(0, navy);
    background.setColorAt(1, deepNavy);
    painter.setPen(QPen(orange, 3));
    painter.setBrush(background);
    painter.drawRoundedRect(card, 24, 24);

    paintZelbiMark(painter, QRectF(card.left() + 30, card.top() + 60, 220, 220));

    painter.setPen(cream);
    painter.setFont(lato(72, true));
    painter.drawText(QRectF(card.left() + 270, card.top() + 90, 320, 100), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Velkaro"));
    painter.setPen(gold);
    painter.setFont(lato(22, false));
    painter.drawText(QRectF(card.left() + 274, card.top() + 190, 320, 40), Qt::AlignLeft | Qt::AlignVCenter,
                     QStringLiteral("Qualitative analysis of text"));
}

void paintLogo(QPainter &painter, const QSize &size)
{
    const QRectF box(QPointF(0, 0), size);
    QRadialGradient halo(box.center(), box.width() / 2);
    halo.setColorAt(0, navy);
    halo.setColorAt(1, deepNavy);
    painter.setPen(Qt::NoPen);
    painter.setBrush(halo);
    painter.drawEllipse(box.adjusted(2, 2, -2, -2));
    paintZelbiMark(painter, box.adjusted(box.width() * 0.1, box.height() * 0.1, -box.width() * 0.1,
                                         -box.height() * 0.1));
}

void paintOrangeButton(QPainter &painter, const QSize &size)
{
    const QRectF box = QRectF(QPointF(0, 0), size).adjusted(1, 1, -1, -1);
    QLinearGradient fill(box.topLeft(), box.bottomLeft());
    fill.setColorAt(0, orange);
    fill.setColorAt(1, darkOrange);
    painter.setPen(QPen(darkOrange.darker(120), 1));
    painter.setBrush(fill);
    painter.drawRoundedRect(box, 8, 8);
}

void paintSwitch(QPainter &painter, const QSize &size, bool on)
{
    const QRectF groove = QRectF(QPointF(0, 0), size).adjusted(1, 1, -1, -1);
    const qreal radius = groove.height() / 2;
    painter.setPen(QPen(on ? darkOrange : QColor(0x80, 0x80, 0x80), 1));
    painter.setBrush(on ? orange : QColor(0x53, 0x53, 0x61));
    painter.drawRoundedRect(groove, radius, radius);

    const qreal knob = groove.height() - 6;
    const qreal x = on ? groove.right() - 3 - knob : groove.left() + 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(cream);
    painter.drawEllipse(QRectF(x, groove.top() + 3, knob, knob));
}

void paintTickBox(QPainter &painter, const QSize &size, bool checked)
{
    const QRectF box = QRectF(QPointF(0, 0), size).adjusted(2, 2, -2, -2);
    painter.setPen(QPen(checked ? darkOrange : QColor(0xa9, 0xa9, 0xa9), 2));
    painter.setBrush(checked ? orange : cream);
    painter.drawRoundedRect(box, 5, 5);
    if (!checked)
        return;
    QPainterPath tick;
    tick.moveTo(box.left() + box.width() * 0.22, box.top() + box.height() * 0.52);
    tick.lineTo(box.left() + box.width() * 0.43, box.top() + box.height() * 0.74);
    tick.lineTo(box.left() + box.width() * 0.80, box.top() + box.height() * 0.28);
    painter.setPen(QPen(Qt::white, size.width() / 9.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(tick);
}

} // namespace

QList<ImageRecipe> frameImageRecipes()
{
    using namespace std::placeholders;
    return {
        {QStringLiteral("splash.png"), QSize(600, 340), paintSplash},
        {QStringLiteral("velkaro_logo.png"), QSize(256, 256), paintLogo},
        {QStringLiteral("button_dark_orange.png"), QSize(120, 40), paintOrangeButton},
        {QStringLiteral("switch_on.png"), QSize(100, 48), std::bind(paintSwitch, _1, _2, true)},
        {QStringLiteral("switch_off.png"), QSize(100, 48), std::bind(paintSwitch, _1, _2, false)},
        {QStringLiteral("tickbox_checked.png"), QSize(36, 36), std::bind(paintTickBox, _1, _2, true)},
        {QStringLiteral("tickbox_unchecked.png"), QSize(36, 36), std::bind(paintTickBox, _1, _2, false)},
    };
}
