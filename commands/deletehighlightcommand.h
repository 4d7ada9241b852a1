#pragma once

#include "filemanipulationcommand.h"
#include "highlight.h"

// Removes one stored highlight; undo writes it back with its own id, zelbi, span and
// author. Also the child through which an added highlight absorbs the ones it overlaps.
class DeleteHighlightCommand : public FileManipulationCommand
{
public:
    // Reads the stored highlight with that id.
    DeleteHighlightCommand(int highlightId, BZXFile *file, QUndoCommand *parent);
    DeleteHighlightCommand(const Highlight &highlight, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    Highlight highlight() const { return m_highlight; }

private:
    void keep(const Highlight &highlight);

    Highlight m_highlight;
};
