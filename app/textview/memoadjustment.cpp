#include "memoadjustment.h"

#include "highlightadjustment.h"

#include <QHash>
#include <QSet>

bool MemoAdjustment::apply(QList<Memo> &memos, int position, int added, int removed)
{
    bool changed = false;
    QList<Memo> result;
    result.reserve(memos.size());
    for (const Memo &memo : qAsConst(memos)) {
        const int start = memo.start();
        const int end = memo.start() + memo.length();
        const int place = caret(start, position, added, removed);
        const HighlightAdjustment::Span span = memo.length() == 0
                ? HighlightAdjustment::Span{place, place}
                : HighlightAdjustment::adjustedSpan(start, end, position, added, removed);
        if (span.start == start && span.end == end) {
            result.append(memo);
            continue;
        }
        changed = true;
        if (span.end <= span.start && memo.length() > 0)
            continue;
        Memo moved = memo;
        moved.detach();
        moved.setStart(span.start);
        moved.setLength(span.end - span.start);
        result.append(moved);
    }
    if (changed)
        memos = result;
    return changed;
}

int MemoAdjustment::caret(int at, int position, int added, int removed)
{
    if (at < position)
        return at;
    if (at >= position + removed)
        return at + added - removed;
    return position + added;
}

MemoAdjustment::Result MemoAdjustment::changes(const QList<Memo> &stored, const QList<Memo> &initial,
                                               const QList<Memo> &current)
{
    QSet<int> tracked;
    for (const Memo &memo : initial)
        tracked.insert(memo.memoId());
    QHash<int, Memo> now;
    for (const Memo &memo : current)
        now.insert(memo.memoId(), memo);

    Result result;
    for (const Memo &memo : stored) {
        if (!tracked.contains(memo.memoId()))
            continue;
        const auto found = now.constFind(memo.memoId());
        if (found == now.constEnd()) {
            result.removed.append(memo);
            continue;
        }
        if (found->start() == memo.start() && found->length() == memo.length())
            continue;
        // The stored record keeps its note and author; only the span follows the edits.
        Memo moved = memo;
        moved.detach();
        moved.setStart(found->start());
        moved.setLength(found->length());
        result.moved.append(moved);
    }
    return result;
}

QList<Memo> MemoAdjustment::detachedCopy(const QList<Memo> &memos)
{
    return HighlightAdjustment::detachedCopyOf(memos);
}
