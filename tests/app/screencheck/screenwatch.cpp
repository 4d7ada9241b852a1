#include "screenwatch.h"

#include <algorithm>

namespace ScreenWatch {

Sighting waitFor(const Source &source, const Judge &judge, qint64 limitMs, int pollMs)
{
    Sighting sighting;
    for (;;) {
        sighting.at = source.elapsed();
        sighting.picture = source.grab();
        sighting.verdict = judge(sighting.picture);
        if (sighting.verdict.passed) {
            sighting.seen = true;
            return sighting;
        }
        const qint64 left = limitMs - source.elapsed();
        if (left <= 0 || !source.programRuns(int(std::min<qint64>(left, pollMs))))
            return sighting;
    }
}

} // namespace ScreenWatch
