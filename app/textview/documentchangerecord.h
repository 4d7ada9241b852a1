#pragma once

#include "highlight.h"

#include <QList>

// One processed edit of the answer editor's text, with the highlights as they stand after
// it (copies of their own).
struct DocumentChangeRecord
{
    int position = 0;
    int added = 0;
    int removed = 0;
    // The document's available undo steps just after the edit.
    int undoSteps = 0;
    QList<Highlight> highlights;
    bool highlightsChanged = false;
    int revision = 0;
};
