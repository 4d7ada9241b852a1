#include "screenjudge.h"

#include <QList>
#include <QPoint>

#include <cstdlib>

namespace ScreenJudge {

namespace {
const QRgb rootBlack = qRgb(0, 0, 0);

QString describe(const QRect &area)
{
    return QStringLiteral("%1 x %2 at (%3, %4)").arg(area.width()).arg(area.height()).arg(area.x()).arg(area.y());
}

bool near(QRgb a, QRgb b, int tolerance)
{
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance
            && std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}
} // namespace

QRect shownArea(const QImage &screen)
{
    const QImage pixels = screen.convertToFormat(QImage::Format_RGB32);
    int left = pixels.width(), right = -1, top = pixels.height(), bottom = -1;
    for (int y = 0; y < pixels.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(pixels.constScanLine(y));
        for (int x = 0; x < pixels.width(); ++x) {
            if ((line[x] & 0xffffff) == (rootBlack & 0xffffff))
                continue;
            left = std::min(left, x);
            right = std::max(right, x);
            top = std::min(top, y);
            bottom = y;
        }
    }
    return right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
}

Verdict splashCentred(const QImage &screen)
{
    const QRect area = shownArea(screen);
    if (area.isEmpty())
        return {false, QStringLiteral("the screen is empty")};
    // Twice the centres, so that odd sizes compare exactly.
    const QPoint shown(area.left() + area.right(), area.top() + area.bottom());
    const QPoint wanted(screen.width() - 1, screen.height() - 1);
    const bool centred = std::abs(shown.x() - wanted.x()) <= 2 && std::abs(shown.y() - wanted.y()) <= 2;
    return {centred, QStringLiteral("%1 shown, %2").arg(describe(area), centred ? "centred" : "not centred")};
}

Verdict mainWindowBehindBackdrop(const QImage &screen, const QColor &canvas, double backdropOpacity)
{
    const QRect area = shownArea(screen);
    if (area.width() < 980 || area.height() < 680)
        return {false, QStringLiteral("%1 shown, less than 980 x 680").arg(describe(area))};

    const double through = 1.0 - backdropOpacity;
    const QRgb expected = qRgb(qRound(canvas.red() * through), qRound(canvas.green() * through),
                               qRound(canvas.blue() * through));
    // Samples in the canvas's strip left of the opening screen's panel, between the action
    // bar and the status bar: the source column takes the window's right-hand part.
    QList<QPoint> samples;
    const QRect inner = area.adjusted(20, 20, -20, -20);
    for (int i = 2; i < 9; ++i) {
        const int y = area.top() + area.height() * i / 10;
        samples << QPoint(inner.left(), y) << QPoint(area.left() + area.width() / 10, y);
    }
    int matching = 0;
    for (const QPoint &sample : samples)
        matching += near(screen.pixel(sample), expected, 4) ? 1 : 0;
    const bool passed = matching * 10 >= samples.size() * 8;
    return {passed, QStringLiteral("%1 shown, %2 of %3 samples show %4 (the canvas behind the backdrop)")
                            .arg(describe(area))
                            .arg(matching)
                            .arg(samples.size())
                            .arg(QColor(expected).name())};
}

Verdict welcomePanelShown(const QImage &screen, const QColor &panel)
{
    const QRect area = shownArea(screen);
    if (area.isEmpty())
        return {false, QStringLiteral("the screen is empty")};
    const int x = area.left() + qRound(area.width() * 0.185);
    int matching = 0;
    const int samples = 9;
    for (int i = 0; i < samples; ++i) {
        const int y = area.top() + area.height() * (30 + 5 * i) / 100;
        matching += near(screen.pixel(x, y), panel.rgb(), 4) ? 1 : 0;
    }
    const bool passed = matching * 10 >= samples * 8;
    return {passed, QStringLiteral("%1 of %2 samples at x %3 show %4 (the welcome panel)")
                            .arg(matching)
                            .arg(samples)
                            .arg(x)
                            .arg(panel.name())};
}

} // namespace ScreenJudge
