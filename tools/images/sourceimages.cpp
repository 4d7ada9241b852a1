/*
 * Draws the five pictures of the source column: three person badges, the splitter grip and the
 * memo icon. sourceImageRecipes binds paintPerson once per Figure and hands paintGrip and
 * paintMemoIcon over directly. Every painter measures its shapes as fractions of the size it is
 * given, so a recipe can change its size without touching the drawing code. The orange and cream
 * come from Palette, and the other colours are local.
 */
#include "imagerecipe.h"
#include "palette.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

// The pictures of the source column: the source icons, the splitter grip and the memo icon.
namespace {

using Palette::orange;
using Palette::cream;
// The fill of the grip bar.
const QColor slate(0x51, 0x51, 0x5e);
// The top and bottom stops of the memo's vertical gradient.
const QColor memoYellow(0xff, 0xf2, 0x01);
const QColor memoLight(0xff, 0xfb, 0x41);

// Picks the badge colour and the hair that paintPerson draws.
enum class Figure { Generic, Male, Female };

// A head and shoulders on a round badge; the figure sets the badge colour and the hair.
void paintPerson(QPainter &painter, const QSize &size, Figure figure)
{
    // The 2 px inset keeps the antialiased rim of the badge inside the canvas.
    const QRectF box = QRectF(QPointF(0, 0), size).adjusted(2, 2, -2, -2);
    const QColor badge = figure == Figure::Male     ? QColor(0x4f, 0x9d, 0xe8)
                         : figure == Figure::Female ? QColor(0xe8, 0x6f, 0x9d)
                                                    : orange;
    painter.setPen(Qt::NoPen);
    painter.setBrush(badge);
    painter.drawEllipse(box);

    // Every measure is a fraction of the badge width. On the 96 px canvas the box is 92 wide, so
    // the head centre sits at y 2 + 35 and its radius is about 15.6.
    const qreal w = box.width();
    const QPointF head(box.center().x(), box.top() + w * 0.38);
    const qreal headRadius = w * 0.17;

    // The shoulder ellipse reaches past the bottom of the badge (top + 1.22 w), so it is clipped
    // to the badge circle; save and restore keep that clip off the later head and hair.
    painter.save();
    QPainterPath clip;
    clip.addEllipse(box);
    painter.setClipPath(clip);
    painter.setBrush(cream);
    painter.drawEllipse(QRectF(box.center().x() - w * 0.32, box.top() + w * 0.62, w * 0.64, w * 0.6));
    painter.restore();

    // The hair is drawn before the head so that the head covers it; being larger and shifted down,
    // it shows at the sides and below.
    if (figure == Figure::Female) {
        painter.setBrush(QColor(0x8a, 0x4b, 0x2a));
        painter.drawEllipse(head + QPointF(0, headRadius * 0.35), headRadius * 1.35, headRadius * 1.5);
    }
    painter.setBrush(cream);
    painter.drawEllipse(head, headRadius, headRadius);
    // Drawn after the head, the chord from 0 to 180 degrees (angles in sixteenths) is the upper
    // half of a box 1.4 radii tall, so it caps the top of the head.
    if (figure == Figure::Male) {
        painter.setBrush(QColor(0x3d, 0x3a, 0x35));
        painter.drawChord(QRectF(head.x() - headRadius, head.y() - headRadius, headRadius * 2, headRadius * 1.4), 0,
                          180 * 16);
    }
}

// Three ridges on a rounded bar: something to take hold of.
void paintGrip(QPainter &painter, const QSize &size)
{
    // Inset by 20% of the width on each side: on 60 x 160 the bar is 36 x 156, and a radius of
    // half its width rounds its ends fully.
    const QRectF bar = QRectF(QPointF(0, 0), size).adjusted(size.width() * 0.2, 2, -size.width() * 0.2, -2);
    painter.setPen(QPen(QColor(0x20, 0x20, 0x28), 1));
    painter.setBrush(slate);
    painter.drawRoundedRect(bar, bar.width() / 2, bar.width() / 2);
    // The ridge width grows with the canvas but never drops below 1.5 px; at 60 px wide it is 3.
    painter.setPen(QPen(cream, qMax<qreal>(1.5, size.width() / 20.0), Qt::SolidLine, Qt::RoundCap));
    const qreal x = bar.center().x();
    for (int i = -1; i <= 1; ++i) {
        // Ridges lie 12% of the bar height apart, about 18.7 px on the 156 px bar.
        const qreal y = bar.center().y() + i * bar.height() * 0.12;
        painter.drawLine(QPointF(x - bar.width() * 0.25, y), QPointF(x + bar.width() * 0.25, y));
    }
}

// A yellow note with a folded corner and lines of writing.
void paintMemoIcon(QPainter &painter, const QSize &size)
{
    const QRectF note = QRectF(QPointF(0, 0), size).adjusted(3, 3, -3, -3);
    // On the 50 px canvas the note is 44 wide, so the fold is 13.2.
    const qreal fold = note.width() * 0.3;
    QPainterPath sheet;
    // The outline cuts the bottom-right corner off diagonally, where the fold sits.
    sheet.moveTo(note.topLeft());
    sheet.lineTo(note.right(), note.top());
    sheet.lineTo(note.right(), note.bottom() - fold);
    sheet.lineTo(note.right() - fold, note.bottom());
    sheet.lineTo(note.left(), note.bottom());
    sheet.closeSubpath();
    QLinearGradient fill(note.topLeft(), note.bottomLeft());
    fill.setColorAt(0, memoYellow);
    fill.setColorAt(1, memoLight);
    painter.setPen(QPen(QColor(0xb0, 0x9a, 0x00), 1.5));
    painter.setBrush(fill);
    painter.drawPath(sheet);

    // The turned-up flap: a triangle whose right angle points into the note.
    QPainterPath corner;
    corner.moveTo(note.right(), note.bottom() - fold);
    corner.lineTo(note.right() - fold, note.bottom() - fold);
    corner.lineTo(note.right() - fold, note.bottom());
    corner.closeSubpath();
    painter.setBrush(QColor(0xd9, 0xc8, 0x00));
    painter.drawPath(corner);

    painter.setPen(QPen(QColor(0x80, 0x70, 0x00), qMax<qreal>(1.0, size.width() / 25.0), Qt::SolidLine, Qt::RoundCap));
    for (int line = 0; line < 3; ++line) {
        const qreal y = note.top() + note.height() * (0.25 + line * 0.18);
        // The last line stops 4 px short of the fold so that it does not run into the flap.
        const qreal end = line == 2 ? note.right() - fold - 4 : note.right() - note.width() * 0.15;
        painter.drawLine(QPointF(note.left() + note.width() * 0.15, y), QPointF(end, y));
    }
}

} // namespace

QList<ImageRecipe> sourceImageRecipes()
{
    using namespace std::placeholders;
    return {
        {QStringLiteral("md_generic.png"), QSize(96, 96), std::bind(paintPerson, _1, _2, Figure::Generic)},
        {QStringLiteral("md_male.png"), QSize(96, 96), std::bind(paintPerson, _1, _2, Figure::Male)},
        {QStringLiteral("md_female.png"), QSize(96, 96), std::bind(paintPerson, _1, _2, Figure::Female)},
        {QStringLiteral("grip.png"), QSize(60, 160), paintGrip},
        {QStringLiteral("memo_icon.png"), QSize(50, 50), paintMemoIcon},
    };
}
