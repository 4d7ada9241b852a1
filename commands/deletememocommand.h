#pragma once

#include "filemanipulationcommand.h"
#include "memo.h"

// Removes one stored memo; undo writes it back as it was.
class DeleteMemoCommand : public FileManipulationCommand
{
public:
    // Reads the stored memo with that id.
    DeleteMemoCommand(int memoId, BZXFile *file, QUndoCommand *parent);
    DeleteMemoCommand(const Memo &memo, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    Memo memo() const { return m_memo; }

private:
    void keep(const Memo &memo);

    Memo m_memo;
};
