#pragma once

#include "filemanipulationcommand.h"
#include "zelbigroup.h"

// Makes a zelbi a member of a group.
class AddZelbiGroupCommand : public FileManipulationCommand
{
public:
    // Takes a fresh link id when the link has none. Invalid when the zelbi or the group
    // does not exist: a link to nothing would only be found again by its zelbi or group.
    AddZelbiGroupCommand(const ZelbiGroup &link, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    ZelbiGroup link() const { return m_link; }

private:
    ZelbiGroup m_link;
};
