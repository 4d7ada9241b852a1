#pragma once

#include <QColor>

// Black or white, whichever reads better on the background: black when the background's
// luminance (0.299 R + 0.587 G + 0.114 B) / 255 is above one half, white otherwise. The
// background's alpha plays no part; the result is opaque.
QColor contrastFontColor(const QColor &background);
