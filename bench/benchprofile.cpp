#include "benchprofile.h"

BenchProfile BenchProfile::named(const QString &name, bool quick)
{
    BenchProfile profile;
    if (name == QLatin1String("small")) {
        profile = BenchProfile{name, 30, 40000, 250, 1000, 100, 5, 6, 200, 50, 3};
    } else if (name == QLatin1String("large")) {
        profile = BenchProfile{name, 300, 40000, 1000, 50000, 5000, 20, 12, 200, 50, 3};
    } else {
        return BenchProfile();
    }
    if (quick) {
        profile.latencySpans = 20;
        profile.overlapPairs = 5;
        profile.openRuns = 1;
    }
    return profile;
}

QStringList BenchProfile::names()
{
    return {QStringLiteral("small"), QStringLiteral("large")};
}
