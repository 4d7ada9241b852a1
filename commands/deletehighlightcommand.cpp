/*
 * Keeps a copy of a highlight, either read by id or handed in by the caller. The copy is deleted
 * on redo and saved back on undo. Both constructors go through keep, which invalidates the command
 * when the record is invalid.
 */
#include "deletehighlightcommand.h"

#include "bzxfile.h"

DeleteHighlightCommand::DeleteHighlightCommand(int highlightId, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(highlightId, file, parent)
{
    // Without a file, the empty record makes keep invalidate the command.
    keep(file ? file->highlight(highlightId) : emptyRecord<Highlight>());
}

DeleteHighlightCommand::DeleteHighlightCommand(const Highlight &highlight, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
{
    keep(highlight);
}

void DeleteHighlightCommand::keep(const Highlight &highlight)
{
    m_highlight = highlight;
    if (!m_highlight.isValid()) {
        invalidate();
        return;
    }
    // The caller's copy may be a view's, whose layout keeps changing it.
    m_highlight.detach();
}

void DeleteHighlightCommand::redo()
{
    noteWrite(file()->deleteHighlight(m_highlight));
}

void DeleteHighlightCommand::undo()
{
    noteWrittenId(file()->saveHighlight(m_highlight));
}
