/*
 * Deletes a group read by id from the group model, with one child delete for each zelbi link the
 * group has. Redo removes the links before the group; undo saves the group before restoring them.
 */
#include "deletegroupcommand.h"

#include "bzxfile.h"
#include "deletezelbigroupcommand.h"
#include "sharedmodelaccess.h"

DeleteGroupCommand::DeleteGroupCommand(int groupId, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(groupId, file, parent)
    , m_group(recordByKey(file ? file->groupModelAccess() : nullptr, groupId))
{
    if (!m_group.isValid()) {
        invalidate();
        return;
    }
    // The links are collected at construction, so a link made after that is not covered by this
    // command.
    for (const ZelbiGroup &link : file->zelbiGroupModelAccess()->linksOfGroup(groupId))
        new DeleteZelbiGroupCommand(link, file, this);
}

void DeleteGroupCommand::redo()
{
    FileManipulationCommand::redo();
    noteWrite(file()->deleteGroup(m_group));
}

void DeleteGroupCommand::undo()
{
    noteWrittenId(file()->saveGroup(m_group));
    FileManipulationCommand::undo();
}
