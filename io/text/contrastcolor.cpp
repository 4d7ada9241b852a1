#include "contrastcolor.h"

QColor contrastFontColor(const QColor &background)
{
    const QColor rgb = background.toRgb();
    const double luminance = (0.299 * rgb.red() + 0.587 * rgb.green() + 0.114 * rgb.blue()) / 255.0;
    // Strict: a background of exactly half luminance gets white text.
    return 1.0 - luminance < 0.5 ? QColor(0, 0, 0, 255) : QColor(255, 255, 255, 255);
}
