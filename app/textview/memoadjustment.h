#pragma once

#include "memo.h"

#include <QList>
#include <QString>

// Where the memos of an answer go when its shown text is saved changed: each end follows
// its text by the rule highlights follow while the text is edited (HighlightAdjustment),
// applied to every stretch that changed between the stored text and the saved one. A memo
// whose text is all gone is removed.
//
// Pure: works on the memos and texts it is given.
class MemoAdjustment
{
public:
    struct Result
    {
        // Copies of their own at their new places.
        QList<Memo> moved;
        // Stored memos whose text is gone.
        QList<Memo> removed;
    };

    static Result follow(const QList<Memo> &memos, const QString &before, const QString &after);
};
