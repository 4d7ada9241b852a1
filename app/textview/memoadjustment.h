#pragma once

#include "memo.h"

#include <QList>

// Where the memos of an answer go while its text is edited: each edit moves them as it
// moves the highlights (HighlightAdjustment::adjustedSpan), so a memo and a highlight on
// the same words stay on the same words, even where words repeat and the text before and
// after the edits alone could not tell which of them was typed or deleted. A memo whose
// text is all gone is removed. A memo over no text marks a place: it moves as a caret
// there would, after what is typed at it, and is never removed.
//
// Pure: works on the memos it is given.
class MemoAdjustment
{
public:
    // Moves the memos by one edit, in place: at position, removed characters gave way to
    // added ones. Moved memos are copies of their own. True when one moved or was removed.
    static bool apply(QList<Memo> &memos, int position, int added, int removed);
    // Where a caret at `at` is after the edit: before it, it stays; at or after the
    // replaced text, it follows the new text; inside it, it goes to the new text's end.
    static int caret(int at, int position, int added, int removed);

    struct Result
    {
        // Copies of the stored memos at their new places.
        QList<Memo> moved;
        // Stored memos whose text is gone.
        QList<Memo> removed;
    };

    // What saving does to the stored memos, given the tracked ones as they were when the
    // edits began and as the edits left them. A stored memo that was not tracked is left
    // alone, and a tracked one that is no longer stored is no business of the save.
    static Result changes(const QList<Memo> &stored, const QList<Memo> &initial, const QList<Memo> &current);

    // Copies with blocks of their own, so that changing one list never shows in another.
    static QList<Memo> detachedCopy(const QList<Memo> &memos);
};
