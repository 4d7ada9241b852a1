#pragma once

#include "filemanipulationcommand.h"
#include "source.h"

// Removes a stored source with everything that hangs from it: its answers (each with its
// highlights and memos) and its metadata links, as child commands. Undo writes the source
// back first, then restores the rest under their own ids.
class DeleteSourceCommand : public FileManipulationCommand
{
public:
    DeleteSourceCommand(int sourceId, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    Source source() const { return m_source; }

private:
    Source m_source;
};
