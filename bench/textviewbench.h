#pragma once

#include "benchprofile.h"
#include "benchreport.h"

#include <QString>

// The source text view on the project's longest answer: reading its stored markup against
// Qt's HTML reader on the same markup, the first full paint of its highlights, one added
// highlight against a full paint, and the change tracker's work for one edit over a
// thousand highlights.
class TextViewBench
{
public:
    TextViewBench(const BenchProfile &profile, BenchReport *report);

    // False when there is no answer to measure on.
    bool run();

private:
    void measureMarkupLoad(const QString &markup);
    void measurePainting(int sourceId, int questionId, const QString &markup);
    void measureTrackedEdit(int textLength);
    int samples() const;
    void noteTarget(const QString &name, double value, double limit, const QString &what) const;

    BenchProfile m_profile;
    BenchReport *m_report;
};
