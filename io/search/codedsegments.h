#pragma once

#include "searchcriteria.h"
#include "textrange.h"

#include "highlight.h"

#include <QList>

namespace Search {

// The coded spans of one answer that a coded-text search looks in, from the answer's
// highlights and the zelbi criteria.
class CodedSegments
{
public:
    // Any criterion met: the counted highlights, in position order, joined where they
    // overlap or touch.
    static QList<TextRange> anyCriterion(QList<Highlight> highlights, const QList<ZelbiCriterion> &criteria);
    // Every criterion met: each relevant highlight's span, cut down to what the
    // overlapping highlights of the wanted zelbis also cover and those of unwanted zelbis
    // do not; equal spans once.
    static QList<TextRange> everyCriterion(QList<Highlight> highlights, const QList<ZelbiCriterion> &criteria);

private:
    static QList<TextRange> rangesOf(const Highlight &highlight, const QList<Highlight> &relevant,
                                     const QList<ZelbiCriterion> &criteria);
};

} // namespace Search
