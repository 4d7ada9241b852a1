/*
 * Turns one answer's highlights and the zelbi criteria into the text ranges a coded-text search
 * looks in. anyCriterion keeps each highlight that meets at least one criterion, or every
 * highlight when there are none, and joins overlapping or touching spans. everyCriterion picks the
 * relevant highlights and has rangesOf cut each one's span by every criterion, keeping each
 * distinct range once. Both work on a sorted copy of the list they are given.
 */
#include "codedsegments.h"

#include <algorithm>

namespace Search {

namespace {
void sortByPosition(QList<Highlight> &highlights)
{
    std::stable_sort(highlights.begin(), highlights.end());
}

bool satisfies(const Highlight &highlight, const ZelbiCriterion &criterion)
{
    // An Equal criterion holds when the ids match, and any other operator holds when they differ:
    // {5, NotEqual} against a highlight of zelbi 3 gives false == false, so true.
    return (criterion.op == SearchOperator::Equal) == (highlight.zelbiId() == criterion.zelbiId);
}

bool namedWith(const QList<ZelbiCriterion> &criteria, int zelbiId, SearchOperator op)
{
    return criteria.contains({zelbiId, op});
}

bool isSpent(const QList<TextRange> &ranges)
{
    // A single empty range is also spent, since nothing is left to intersect or cut.
    return ranges.isEmpty() || (ranges.size() == 1 && ranges.first().length == 0);
}
} // namespace

QList<TextRange> CodedSegments::anyCriterion(QList<Highlight> highlights, const QList<ZelbiCriterion> &criteria)
{
    sortByPosition(highlights);
    QList<TextRange> ranges;
    for (const Highlight &highlight : highlights) {
        const bool counted = criteria.isEmpty()
                || std::any_of(criteria.cbegin(), criteria.cend(),
                               [&highlight](const ZelbiCriterion &c) { return satisfies(highlight, c); });
        if (!counted)
            continue;
        // Only the last range is compared, so joining is complete only when the highlights come in
        // start order. An end equal to the start also joins, so [0,10) and [10,15) become [0,15).
        if (!ranges.isEmpty() && ranges.last().end() >= highlight.start()) {
            TextRange &last = ranges.last();
            // A last range of [2,10) meeting [5,7) keeps length max(10,7)-2 = 8; meeting [8,14),
            // it grows to 14-2 = 12.
            last.length = qMax(last.end(), highlight.end()) - last.start;
        } else {
            ranges.append({highlight.start(), highlight.end() - highlight.start()});
        }
    }
    return ranges;
}

QList<TextRange> CodedSegments::everyCriterion(QList<Highlight> highlights, const QList<ZelbiCriterion> &criteria)
{
    sortByPosition(highlights);
    const bool anyExcluded = std::any_of(criteria.cbegin(), criteria.cend(),
                                         [](const ZelbiCriterion &c) { return c.op == SearchOperator::NotEqual; });
    QList<Highlight> relevant;
    for (const Highlight &highlight : highlights) {
        // With an excluded zelbi every highlight stays, because its spans are needed to cut the
        // others; otherwise only highlights of a wanted zelbi matter.
        if (criteria.isEmpty() || anyExcluded || namedWith(criteria, highlight.zelbiId(), SearchOperator::Equal))
            relevant.append(highlight);
    }

    QList<TextRange> segments;
    for (const Highlight &highlight : relevant) {
        for (const TextRange &range : rangesOf(highlight, relevant, criteria)) {
            if (!segments.contains(range))
                segments.append(range);
        }
    }
    return segments;
}

QList<TextRange> CodedSegments::rangesOf(const Highlight &highlight, const QList<Highlight> &relevant,
                                         const QList<ZelbiCriterion> &criteria)
{
    if (namedWith(criteria, highlight.zelbiId(), SearchOperator::NotEqual))
        return {};
    QList<Highlight> overlapping;
    for (const Highlight &other : relevant) {
        if (other.highlightId() != highlight.highlightId() && other.overlaps(highlight))
            overlapping.append(other);
    }

    QList<TextRange> ranges{{highlight.start(), highlight.end() - highlight.start()}};
    for (const ZelbiCriterion &criterion : criteria) {
        bool met = false;
        for (const Highlight &other : overlapping) {
            // Each matching highlight narrows the ranges in turn; once they are spent, later ones
            // cannot change them.
            if (isSpent(ranges))
                break;
            if (other.zelbiId() != criterion.zelbiId)
                continue;
            met = true;
            const TextRange otherRange{other.start(), other.end() - other.start()};
            QList<TextRange> next;
            for (const TextRange &range : qAsConst(ranges)) {
                // Example: the span [0,20), narrowed by a wanted [5,15) and cut by an unwanted
                // [8,10), leaves [5,8) and [10,15).
                if (criterion.op == SearchOperator::Equal) {
                    const TextRange common = range.intersected(otherRange);
                    if (!common.isEmpty())
                        next.append(common);
                } else {
                    next.append(range.minus(otherRange));
                }
            }
            ranges = next;
        }
        // A wanted zelbi with no overlapping highlight fails the whole highlight, unless the
        // highlight is itself of that zelbi.
        if (criterion.op == SearchOperator::Equal && !met && criterion.zelbiId != highlight.zelbiId())
            return {};
    }
    return ranges;
}

} // namespace Search
