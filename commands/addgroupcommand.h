#pragma once

#include "filemanipulationcommand.h"
#include "group.h"

// Adds a group as given (the caller has given it its id). A group without a title is
// no group.
class AddGroupCommand : public FileManipulationCommand
{
public:
    AddGroupCommand(const Group &group, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    Group group() const { return m_group; }

private:
    Group m_group;
};
