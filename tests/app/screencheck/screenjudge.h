#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

// What the screenshot check sees in a picture of the whole screen, whose empty parts are
// the virtual X server's black root window.
namespace ScreenJudge {

struct Verdict
{
    bool passed = false;
    QString detail;
};

// The smallest rectangle holding every pixel that is not the root window's black.
QRect shownArea(const QImage &screen);

// Something is shown, and its centre is the screen's centre (to a pixel).
Verdict splashCentred(const QImage &screen);

// A window of at least 980 x 680, and most pixels sampled along its edges are the canvas
// colour under the dialogs' black backdrop of opacity 0.6.
Verdict mainWindowBehindBackdrop(const QImage &screen, const QColor &canvas = QColor(0xdc, 0xdc, 0xff),
                                 double backdropOpacity = 0.6);

} // namespace ScreenJudge
