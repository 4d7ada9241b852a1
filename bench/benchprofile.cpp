/*
 * Builds a bench profile from its name. Small and large make alike sources, while long gives one
 * shape per source. Quick cuts only the sample counts. An unknown name yields a default profile,
 * which isValid rejects because it has no sources.
 */
#include "benchprofile.h"

BenchProfile BenchProfile::named(const QString &name, bool quick)
{
    BenchProfile profile;
    if (name == QLatin1String("small")) {
        // Values follow the field order: 30 sources of 40,000 characters, 250 zelbis, 1000
        // highlights, 100 memos, 5 keys of 6 values, then 200 latency spans, 50 overlap pairs and
        // 3 open runs.
        profile = BenchProfile{name, 30, 40000, 250, 1000, 100, 5, 6, 200, 50, 3};
    } else if (name == QLatin1String("large")) {
        profile = BenchProfile{name, 300, 40000, 1000, 50000, 5000, 20, 12, 200, 50, 3};
    } else if (name == QLatin1String("long")) {
        // A short source to compare with, then the long ones the program must stay usable on,
        // the last typed into in the answer editor.
        profile = BenchProfile{name, 5, 0, 20, 0, 20, 2, 3, 100, 5, 1};
        profile.shapes = {{QStringLiteral("Short source"), 4000, 500, 20},
                          {QStringLiteral("Long a: 5 MB in paragraphs"), 5000000, 500, 2000},
                          {QStringLiteral("Long b: 1 MB in one line"), 1000000, 0, 200},
                          {QStringLiteral("Long c: 10 MB in one line"), 10000000, 0, 200},
                          {QStringLiteral("Long d: 300,000 characters to edit"), 300000, 100, 0, true}};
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
    return {QStringLiteral("small"), QStringLiteral("large"), QStringLiteral("long")};
}
