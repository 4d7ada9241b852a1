#include "highlightadjustment.h"

#include "textviewlogging.h"

#include <QHash>
#include <QVector>

#include <algorithm>

namespace {

struct Entry
{
    Highlight highlight;
    // The span before the edit, so that highlights that already touched are left apart.
    int startBefore;
    int endBefore;
    bool moved;
};

bool metBefore(const Entry &a, const Entry &b)
{
    return a.startBefore <= b.endBefore && b.startBefore <= a.endBefore;
}

// Joins highlights of one zelbi that the edit made overlap or touch; at least one of the
// two must have moved, and they must not have met before.
bool mergeSameZelbi(QVector<Entry> &entries)
{
    bool merged = false;
    for (int b = 0; b < entries.size(); ++b) {
        Entry &base = entries[b];
        for (int o = b + 1; o < entries.size() && entries.at(o).highlight.start() <= base.highlight.end();) {
            const Entry &other = entries.at(o);
            if (other.highlight.zelbiId() != base.highlight.zelbiId() || !(base.moved || other.moved)
                || metBefore(base, other)) {
                ++o;
                continue;
            }
            const int end = qMax(base.highlight.end(), other.highlight.end());
            base.highlight.detach();
            base.highlight.setLength(end - base.highlight.start());
            base.highlight.setEndMarker(true);
            base.startBefore = qMin(base.startBefore, other.startBefore);
            base.endBefore = qMax(base.endBefore, other.endBefore);
            base.moved = true;
            entries.remove(o);
            merged = true;
        }
    }
    return merged;
}

} // namespace

int HighlightAdjustment::adjustedStart(int start, int position, int added, int removed)
{
    if (start < position || (start == position && removed > 0))
        return start;
    if (start >= position + removed)
        return start + added - removed;
    return position + added;
}

int HighlightAdjustment::adjustedEnd(int end, int position, int added, int removed)
{
    if (end <= position)
        return end;
    if (end >= position + removed)
        return end + added - removed;
    return position;
}

HighlightAdjustment::Span HighlightAdjustment::adjustedSpan(int start, int end, int position, int added, int removed)
{
    return {adjustedStart(start, position, added, removed), adjustedEnd(end, position, added, removed)};
}

bool HighlightAdjustment::apply(QList<Highlight> &highlights, int position, int added, int removed)
{
    bool changed = false;
    QVector<Entry> entries;
    entries.reserve(highlights.size());
    for (const Highlight &highlight : qAsConst(highlights)) {
        const int start = highlight.start();
        const int end = highlight.end();
        const Span span = adjustedSpan(start, end, position, added, removed);
        const int newStart = span.start;
        const int newEnd = span.end;
        if (newStart == start && newEnd == end) {
            entries.append({highlight, start, end, false});
            continue;
        }
        changed = true;
        if (newEnd - newStart <= 0) {
            qCDebug(lcDocumentChangeTracker) << "adjusted length is <= 0 - removing Highlight" << highlight.highlightId();
            continue;
        }
        Highlight moved = highlight;
        moved.detach();
        moved.setStart(newStart);
        moved.setLength(newEnd - newStart);
        moved.setEndMarker(true);
        entries.append({moved, start, end, true});
    }
    if (!changed)
        return false;

    auto byHighlightOrder = [](const Entry &a, const Entry &b) { return a.highlight < b.highlight; };
    std::stable_sort(entries.begin(), entries.end(), byHighlightOrder);
    if (mergeSameZelbi(entries))
        std::stable_sort(entries.begin(), entries.end(), byHighlightOrder);

    highlights.clear();
    highlights.reserve(entries.size());
    for (const Entry &entry : qAsConst(entries))
        highlights.append(entry.highlight);
    return true;
}

HighlightAdjustment::Edit HighlightAdjustment::difference(const QString &before, const QString &after, int from)
{
    const int shorter = qMin(before.length(), after.length());
    const int last = qBound(0, from, shorter);
    int prefix = 0;
    while (prefix < last && before.at(prefix) == after.at(prefix))
        ++prefix;
    int suffix = 0;
    while (suffix < shorter - prefix
           && before.at(before.length() - 1 - suffix) == after.at(after.length() - 1 - suffix))
        ++suffix;
    // A replacement may still begin with the characters it replaced.
    while (prefix < shorter - suffix && before.at(prefix) == after.at(prefix))
        ++prefix;
    return {prefix, after.length() - prefix - suffix, before.length() - prefix - suffix};
}

QList<Highlight> HighlightAdjustment::replaced(const QList<Highlight> &initial, const QList<Highlight> &current)
{
    QHash<int, bool> markedById;
    for (const Highlight &highlight : current)
        markedById.insert(highlight.highlightId(), highlight.isEndMarker());
    QList<Highlight> result;
    for (const Highlight &highlight : initial) {
        const auto found = markedById.constFind(highlight.highlightId());
        if (found == markedById.constEnd() || found.value())
            result.append(highlight);
    }
    return detachedCopy(result);
}

QList<Highlight> HighlightAdjustment::modified(const QList<Highlight> &current)
{
    QList<Highlight> result;
    for (const Highlight &highlight : current) {
        if (highlight.isEndMarker())
            result.append(highlight);
    }
    return detachedCopy(result);
}

void HighlightAdjustment::sort(QList<Highlight> &highlights)
{
    std::stable_sort(highlights.begin(), highlights.end(),
                     [](const Highlight &a, const Highlight &b) { return a < b; });
}
