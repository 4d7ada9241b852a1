/*
 * Keeps the span fields consistent: each setter and the clip recompute end from start and length,
 * and the range tests treat spans as half-open.
 */
#include "answerspandata.h"

#include <QtGlobal>

void AnswerSpanData::clipToWindow(int offset, int windowLength)
{
    start -= offset;
    // For example, start 10, length 20, offset 15 and window 8 give start -5, so the length
    // becomes 15 and the start 0. The end of 15 passes the window, so end and length become 8.
    if (start < 0) {
        length += start;
        start = 0;
    }
    end = start + length;
    if (windowLength >= 0 && end > windowLength) {
        end = windowLength;
        length = windowLength - start;
    }
    dataValid = length > 0;
}

bool AnswerSpanData::finishRead(bool allRead)
{
    end = start + length;
    dataValid = allRead;
    return allRead;
}

bool AnswerSpanData::setStart(int value)
{
    if (start == value)
        return false;
    start = value;
    end = value + length;
    return true;
}

bool AnswerSpanData::setLength(int value)
{
    if (length == value)
        return false;
    length = value;
    end = start + value;
    // setStart leaves dataValid alone, since only the length decides whether the span is empty.
    dataValid = value > 0;
    return true;
}

bool AnswerSpanData::lessThan(const AnswerSpanData &other) const
{
    if (start != other.start)
        return start < other.start;
    // Spans [5,20) and [5,10) have equal starts, so the one ending at 20 sorts first.
    return end > other.end;
}

bool AnswerSpanData::overlaps(const AnswerSpanData &other) const
{
    return this == &other || (other.end > start && other.start < end);
}

bool AnswerSpanData::intersectsRange(int from, int to) const
{
    return to > start && from < end;
}

bool AnswerSpanData::isAfterRange(int, int to) const
{
    return start >= to;
}

bool AnswerSpanData::isBeforeRange(int from, int) const
{
    return end <= from;
}

bool AnswerSpanData::mergeIntoRange(QPair<int, int> &range) const
{
    if (!intersectsRange(range.first, range.second))
        return false;
    // Range (3,8) and span [6,12) intersect, and the range widens to (3,12); a span that only
    // touches the range leaves it unchanged.
    range.first = qMin(range.first, start);
    range.second = qMax(range.second, end);
    return true;
}

bool AnswerSpanData::mergeOverlapRange(QPair<int, int> *range, const AnswerSpanData &other) const
{
    if (!range || !overlaps(other))
        return false;
    range->first = qMin(range->first, qMin(start, other.start));
    range->second = qMax(range->second, qMax(end, other.end));
    return true;
}
