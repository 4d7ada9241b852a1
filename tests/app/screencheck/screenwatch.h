#pragma once

#include "screenjudge.h"

#include <QImage>

#include <functional>

// Watches the screen until a picture passes a judge: the check waits for what it checks,
// however slowly the machine brings it up, instead of grabbing at fixed times.
namespace ScreenWatch {

struct Source
{
    std::function<QImage()> grab;           // a picture of the whole screen
    std::function<qint64()> elapsed;        // milliseconds since the program was started
    std::function<bool(int)> programRuns;   // lets up to that many milliseconds pass; false once it has ended
};

struct Sighting
{
    bool seen = false;              // a picture passed
    qint64 at = 0;                  // when that picture was grabbed (ms since the start)
    QImage picture;                 // the picture that passed, else the last one grabbed
    ScreenJudge::Verdict verdict;   // the judge's word on that picture
};

using Judge = std::function<ScreenJudge::Verdict(const QImage &)>;

// Grabs the screen every pollMs until the judge passes a picture, the program ends, or
// limitMs since the program's start have passed.
Sighting waitFor(const Source &source, const Judge &judge, qint64 limitMs, int pollMs = 100);

} // namespace ScreenWatch
