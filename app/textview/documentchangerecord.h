#pragma once

#include "highlight.h"
#include "memo.h"

#include <QList>

// The tracked positions that belong with one state of the text.
struct TrackedSpans
{
    QList<Highlight> highlights;
    QList<Memo> memos;
};

// One processed change of the answer editor's text (every undo step of its document has one,
// formatting and replacements that move nothing too), with the highlights and memos as they
// stand after it (copies of their own).
struct DocumentChangeRecord
{
    int position = 0;
    int added = 0;
    int removed = 0;
    // The document's available undo steps just after the edit.
    int undoSteps = 0;
    QList<Highlight> highlights;
    bool highlightsChanged = false;
    QList<Memo> memos;
    bool memosChanged = false;
    int revision = 0;
};
