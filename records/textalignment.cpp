#include "textalignment.h"

#include <algorithm>
#include <vector>

TextAlignment::TextAlignment(const QString &before, const QString &after, int maxEdits)
    : m_before(before)
    , m_after(after)
    , m_budget(maxEdits < 0 ? before.size() + after.size() : maxEdits)
{
    align(0, before.size(), 0, after.size());
    if (!m_complete)
        m_runs.clear();
}

void TextAlignment::addRun(int before, int after, int length)
{
    if (length <= 0)
        return;
    if (!m_runs.isEmpty()) {
        Run &last = m_runs.last();
        if (last.before + last.length == before && last.after + last.length == after) {
            last.length += length;
            return;
        }
    }
    m_runs.append({before, after, length});
}

void TextAlignment::align(int beforeStart, int beforeEnd, int afterStart, int afterEnd)
{
    if (!m_complete)
        return;
    const QChar *a = m_before.constData();
    const QChar *b = m_after.constData();
    int prefix = 0;
    while (beforeStart + prefix < beforeEnd && afterStart + prefix < afterEnd
           && a[beforeStart + prefix] == b[afterStart + prefix])
        ++prefix;
    addRun(beforeStart, afterStart, prefix);
    beforeStart += prefix;
    afterStart += prefix;
    int suffix = 0;
    while (beforeEnd - suffix > beforeStart && afterEnd - suffix > afterStart
           && a[beforeEnd - suffix - 1] == b[afterEnd - suffix - 1])
        ++suffix;
    beforeEnd -= suffix;
    afterEnd -= suffix;

    if (beforeStart < beforeEnd && afterStart < afterEnd) {
        int x = 0;
        int y = 0;
        if (!middle(beforeStart, beforeEnd, afterStart, afterEnd, &x, &y)) {
            if (!m_complete)
                return;
            // Nothing in common: the one range replaces the other.
        } else {
            align(beforeStart, x, afterStart, y);
            align(x, beforeEnd, y, afterEnd);
        }
    }
    addRun(beforeEnd, afterEnd, suffix);
}

bool TextAlignment::middle(int beforeStart, int beforeEnd, int afterStart, int afterEnd, int *x, int *y)
{
    const QChar *a = m_before.constData() + beforeStart;
    const QChar *b = m_after.constData() + afterStart;
    const int n = beforeEnd - beforeStart;
    const int m = afterEnd - afterStart;
    const int maxD = (n + m + 1) / 2;
    const int offset = maxD;
    const int size = 2 * maxD + 2;
    // The furthest reach on each diagonal, from the front and from the back.
    std::vector<int> forward(size, -1);
    std::vector<int> backward(size, -1);
    forward[offset + 1] = 0;
    backward[offset + 1] = 0;
    const int delta = n - m;
    // With an odd delta the paths meet on a forward step, with an even one on a backward step.
    const bool front = (delta % 2) != 0;
    int k1start = 0, k1end = 0, k2start = 0, k2end = 0;
    // Each round of d costs at most two characters of script.
    const int limit = qMin(maxD, m_budget / 2 + 1);
    for (int d = 0; d < maxD; ++d) {
        if (d > limit) {
            m_complete = false;
            return false;
        }
        for (int k1 = -d + k1start; k1 <= d - k1end; k1 += 2) {
            const int k1Offset = offset + k1;
            int x1 = (k1 == -d || (k1 != d && forward[k1Offset - 1] < forward[k1Offset + 1]))
                    ? forward[k1Offset + 1]
                    : forward[k1Offset - 1] + 1;
            int y1 = x1 - k1;
            while (x1 < n && y1 < m && a[x1] == b[y1]) {
                ++x1;
                ++y1;
            }
            forward[k1Offset] = x1;
            if (x1 > n) {
                k1end += 2;
            } else if (y1 > m) {
                k1start += 2;
            } else if (front) {
                const int k2Offset = offset + delta - k1;
                if (k2Offset >= 0 && k2Offset < size && backward[k2Offset] != -1 && x1 >= n - backward[k2Offset]) {
                    *x = beforeStart + x1;
                    *y = afterStart + y1;
                    return true;
                }
            }
        }
        for (int k2 = -d + k2start; k2 <= d - k2end; k2 += 2) {
            const int k2Offset = offset + k2;
            int x2 = (k2 == -d || (k2 != d && backward[k2Offset - 1] < backward[k2Offset + 1]))
                    ? backward[k2Offset + 1]
                    : backward[k2Offset - 1] + 1;
            int y2 = x2 - k2;
            while (x2 < n && y2 < m && a[n - x2 - 1] == b[m - y2 - 1]) {
                ++x2;
                ++y2;
            }
            backward[k2Offset] = x2;
            if (x2 > n) {
                k2end += 2;
            } else if (y2 > m) {
                k2start += 2;
            } else if (!front) {
                const int k1Offset = offset + delta - k2;
                if (k1Offset >= 0 && k1Offset < size && forward[k1Offset] != -1) {
                    const int x1 = forward[k1Offset];
                    const int y1 = x1 - (k1Offset - offset);
                    if (x1 >= n - x2) {
                        *x = beforeStart + x1;
                        *y = afterStart + y1;
                        return true;
                    }
                }
            }
        }
    }
    return false;
}

int TextAlignment::runAt(int position) const
{
    auto after = std::upper_bound(m_runs.cbegin(), m_runs.cend(), position,
                                  [](int p, const Run &run) { return p < run.before; });
    if (after == m_runs.cbegin())
        return -1;
    const int index = int(after - m_runs.cbegin()) - 1;
    return position < m_runs.at(index).before + m_runs.at(index).length ? index : -1;
}

QPair<int, int> TextAlignment::keptSpan(int start, int end) const
{
    const QPair<int, int> none(-1, -1);
    if (!m_complete || start < 0 || end < start || end > m_before.size())
        return none;
    if (start == end) {
        // An empty span keeps its place when a character beside it is kept with its neighbour.
        const int at = runAt(start);
        if (at >= 0)
            return {m_runs.at(at).after + start - m_runs.at(at).before, m_runs.at(at).after + start - m_runs.at(at).before};
        const int left = start > 0 ? runAt(start - 1) : -1;
        if (left >= 0) {
            const int mapped = m_runs.at(left).after + start - m_runs.at(left).before;
            return {mapped, mapped};
        }
        return start == 0 && m_after.isEmpty() ? QPair<int, int>(0, 0) : none;
    }
    const int at = runAt(start);
    if (at < 0)
        return none;
    const Run &run = m_runs.at(at);
    if (end > run.before + run.length)
        return none;
    return {run.after + start - run.before, run.after + end - run.before};
}

QPair<int, int> TextAlignment::followedSpan(int start, int end) const
{
    if (!m_complete)
        return {-1, -1};
    start = qBound(0, start, m_before.size());
    end = qBound(start, end, m_before.size());
    // The changed stretch after run index (before the first run when index is -1):
    // [beforeStart, beforeEnd) became [afterStart, afterEnd).
    struct Gap
    {
        int beforeStart, beforeEnd, afterStart, afterEnd;
    };
    const auto gapAfter = [this](int index) {
        const int count = m_runs.size();
        Gap gap;
        gap.beforeStart = index >= 0 ? m_runs.at(index).before + m_runs.at(index).length : 0;
        gap.afterStart = index >= 0 ? m_runs.at(index).after + m_runs.at(index).length : 0;
        gap.beforeEnd = index + 1 < count ? m_runs.at(index + 1).before : m_before.size();
        gap.afterEnd = index + 1 < count ? m_runs.at(index + 1).after : m_after.size();
        return gap;
    };
    const auto lastStartingAtOrBefore = [this](int position) {
        auto after = std::upper_bound(m_runs.cbegin(), m_runs.cend(), position,
                                      [](int p, const Run &run) { return p < run.before; });
        return int(after - m_runs.cbegin()) - 1;
    };

    int newStart = 0;
    int index = lastStartingAtOrBefore(start);
    if (index >= 0 && start < m_runs.at(index).before + m_runs.at(index).length) {
        newStart = m_runs.at(index).after + start - m_runs.at(index).before;
    } else {
        const Gap gap = gapAfter(index);
        // Removed text at the start is replaced in place; within it, the start follows the replacement.
        newStart = (start == gap.beforeStart && gap.beforeEnd > gap.beforeStart) ? gap.afterStart : gap.afterEnd;
    }

    int newEnd = 0;
    index = lastStartingAtOrBefore(end - 1);
    if (end > 0 && index >= 0 && end <= m_runs.at(index).before + m_runs.at(index).length) {
        newEnd = m_runs.at(index).after + end - m_runs.at(index).before;
    } else {
        const Gap gap = gapAfter(end > 0 ? index : -1);
        newEnd = (end == gap.beforeEnd && gap.beforeEnd > gap.beforeStart) ? gap.afterEnd : gap.afterStart;
    }
    return {newStart, qMax(newStart, newEnd)};
}
