#pragma once

#include "highlight.h"

#include <QList>

#include <climits>

// What one edit of an answer's text does to its highlights: at position P, R characters
// were removed and A added in their place. Each endpoint moves on its own: a start stays
// before P (and at P when something was removed there), follows the text after the
// removed range, and lands at P + A when it lay inside that range; an end stays at or
// before P, follows the text after the removed range, and lands at P when it lay inside
// it. So text typed inside a highlight joins it, text typed at its edges does not, and a
// highlight whose own text is gone is removed. Highlights of one zelbi that the edit
// brings to overlap or touch become one.
//
// Pure: works on the list it is given, so one table of cases covers it.
class HighlightAdjustment
{
public:
    static int adjustedStart(int start, int position, int added, int removed);
    static int adjustedEnd(int end, int position, int added, int removed);
    // A span [start, end) after the edit, by the two rules above; the one place where
    // highlights and memos alike are moved. Empty (end <= start) when its text is gone.
    struct Span
    {
        int start = 0;
        int end = 0;
    };
    static Span adjustedSpan(int start, int end, int position, int added, int removed);

    // Adjusts the list in place, sorted by the highlight order before and after; every
    // highlight whose span changes gets the marker flag ("modified"). True when a span
    // changed or a highlight was removed.
    static bool apply(QList<Highlight> &highlights, int position, int added, int removed);

    // The edit that turns one text into the other, found from their common beginning and
    // end: (position, added, removed). Where the changed text repeats its neighbours (a
    // word pasted before the same word) several places fit; the edit is known to start at
    // or after `from`, and of the places that fit the first from there is taken, which is
    // where typing the same characters puts them. A text document reports every character
    // whose format an edit touched as changed too (a paste at the start of a paragraph
    // reports the whole paragraph), so only the texts tell what was typed or deleted.
    struct Edit
    {
        int position = 0;
        int added = 0;
        int removed = 0;
        bool isEmpty() const { return added == 0 && removed == 0; }
    };
    static Edit difference(const QString &before, const QString &after, int from = INT_MAX);

    // Copies with blocks of their own, so that changing one list never shows in another.
    static QList<Highlight> detachedCopy(const QList<Highlight> &highlights) { return detachedCopyOf(highlights); }
    // The same for any record that shares its block with its copies (highlights, memos).
    template <class Record>
    static QList<Record> detachedCopyOf(const QList<Record> &records)
    {
        QList<Record> copy;
        copy.reserve(records.size());
        for (const Record &record : records) {
            Record own = record;
            own.detach();
            copy.append(own);
        }
        return copy;
    }
    // Those of the initial highlights that an edit replaced: the ones whose current copy
    // is marked, and the ones that no longer exist.
    static QList<Highlight> replaced(const QList<Highlight> &initial, const QList<Highlight> &current);
    // The marked ones of the current highlights.
    static QList<Highlight> modified(const QList<Highlight> &current);
    static void sort(QList<Highlight> &highlights);
};
