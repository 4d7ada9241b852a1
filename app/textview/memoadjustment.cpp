#include "memoadjustment.h"

#include "highlightadjustment.h"
#include "textalignment.h"

namespace {

// Editing a long answer in many places at once is rare; beyond this many changed
// characters the change is taken as one stretch, from the first difference to the last.
const int mostEditsAligned = 20000;

} // namespace

MemoAdjustment::Result MemoAdjustment::follow(const QList<Memo> &memos, const QString &before, const QString &after)
{
    Result result;
    if (memos.isEmpty() || before == after)
        return result;
    const TextAlignment alignment(before, after, mostEditsAligned);
    const HighlightAdjustment::Edit edit =
            alignment.isComplete() ? HighlightAdjustment::Edit() : HighlightAdjustment::difference(before, after);
    for (const Memo &memo : memos) {
        int start = 0;
        int end = 0;
        if (alignment.isComplete()) {
            const QPair<int, int> span = alignment.followedSpan(memo.start(), memo.start() + memo.length());
            start = span.first;
            end = span.second;
        } else {
            start = HighlightAdjustment::adjustedStart(memo.start(), edit.position, edit.added, edit.removed);
            end = HighlightAdjustment::adjustedEnd(memo.start() + memo.length(), edit.position, edit.added, edit.removed);
        }
        if (start == memo.start() && end - start == memo.length())
            continue;
        if (end <= start && memo.length() > 0) {
            result.removed.append(memo);
            continue;
        }
        Memo moved = memo;
        moved.detach();
        moved.setStart(start);
        moved.setLength(qMax(0, end - start));
        result.moved.append(moved);
    }
    return result;
}
