#include "addgroupcommand.h"

#include "bzxfile.h"
#include "recordnames.h"

AddGroupCommand::AddGroupCommand(const Group &group, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
    , m_group(RecordNames::withTrimmedName(group))
{
    if (!m_group.isValid())
        invalidate();
}

void AddGroupCommand::redo()
{
    noteWrittenId(file()->saveGroup(m_group));
}

void AddGroupCommand::undo()
{
    noteWrite(file()->deleteGroup(m_group));
}
