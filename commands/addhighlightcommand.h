#pragma once

#include "filemanipulationcommand.h"
#include "highlight.h"

// Codes a span of one answer with a zelbi. Unless told that the spans are already
// settled, it keeps the highlights of one zelbi in one answer apart: a span already
// covered by a highlight of the same zelbi makes the command invalid, and highlights of
// that zelbi which it overlaps are deleted (as child commands) and their spans joined into
// the new one. Spans that only touch stay separate highlights.
class AddHighlightCommand : public FileManipulationCommand
{
public:
    AddHighlightCommand(const Highlight &highlight, BZXFile *file, bool skipMergeCheck, QUndoCommand *parent);

    // The absorbed highlights go first, so undo can write them back after the new one is gone.
    void redo() override;
    void undo() override;

    Highlight highlight() const { return m_highlight; }

private:
    void mergeWithStoredHighlights();

    Highlight m_highlight;
};
