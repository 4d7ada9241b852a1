#pragma once

#include "filemanipulationcommand.h"
#include "group.h"

// Removes a group and its zelbi links (as child commands); the zelbis stay. Undo writes
// the group back, then its links.
class DeleteGroupCommand : public FileManipulationCommand
{
public:
    // Invalid when no group has the id.
    DeleteGroupCommand(int groupId, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    Group group() const { return m_group; }

private:
    Group m_group;
};
