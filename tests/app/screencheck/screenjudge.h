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
// colour under the dialogs' black backdrop of opacity 0.6. Fresh settings mean the dark
// theme, whose canvas is the default here.
Verdict mainWindowBehindBackdrop(const QImage &screen, const QColor &canvas = QColor(0x0f, 0x11, 0x40),
                                 double backdropOpacity = 0.6);

// The welcome panel of the opening dialog: centred, 65 % of the window wide, in the dialog
// colour; sampled down its empty left margin (18.5 % of the window's width from its left).
Verdict welcomePanelShown(const QImage &screen, const QColor &panel = QColor(0x18, 0x1a, 0x5f));

} // namespace ScreenJudge
