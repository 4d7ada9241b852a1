#pragma once

#include "benchprofile.h"
#include "benchreport.h"

class BZXFile;

namespace Search {
struct SearchArgs;
}

// The text search on the open project, from the start of a search to its finished signal:
// one frequent word, the same with alternative endings and three synonyms, and coded text
// only under one zelbi criterion.
class SearchBench
{
public:
    SearchBench(const BenchProfile &profile, BenchReport *report, BZXFile *store);

    bool run();

private:
    // Milliseconds until searchFinished, or -1 when it never came.
    double timedSearch(const Search::SearchArgs &args, int *results);
    void measure(const QString &name, const Search::SearchArgs &args, double targetMs);

    BenchProfile m_profile;
    BenchReport *m_report;
    BZXFile *m_store;
    bool m_ok = true;
};
