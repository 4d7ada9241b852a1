#pragma once

#include "filemanipulationcommand.h"
#include "zelbigroup.h"

// Ends a zelbi's membership in a group; undo writes the link back with its own id. Also
// the child through which a deleted group or zelbi gives up its links.
class DeleteZelbiGroupCommand : public FileManipulationCommand
{
public:
    DeleteZelbiGroupCommand(const ZelbiGroup &link, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    ZelbiGroup link() const { return m_link; }

private:
    ZelbiGroup m_link;
};
