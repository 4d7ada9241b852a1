#pragma once

#include "filemanipulationcommand.h"
#include "memo.h"

// Writes a new memo with a fresh id and the current author; undo removes it.
class AddMemoCommand : public FileManipulationCommand
{
public:
    AddMemoCommand(const Memo &memo, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    Memo memo() const { return m_memo; }

private:
    Memo m_memo;
};
