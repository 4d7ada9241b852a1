/*
 * Renames a group by giving the update base three hooks: the group as the shared group model holds
 * it, its save through the file, and the group id that must still exist.
 */
#include "updategroupcommand.h"

#include "bzxfile.h"
#include "recordnames.h"
#include "sharedmodelaccess.h"

UpdateGroupCommand::UpdateGroupCommand(const Group &group, BZXFile *file, QUndoCommand *parent)
    : IModelUpdateFileManipulationCommand<Group>(RecordNames::withTrimmedName(group), file, parent)
{
    refreshOldRecord();
    if (!newRecord().isValid())
        invalidate();
}

Group UpdateGroupCommand::currentRecord(const Group &record) const
{
    return recordInModel(file() ? file()->groupModelAccess() : nullptr, record.groupId());
}

bool UpdateGroupCommand::saveRecord(const Group &record)
{
    // Any result below zero from saveGroup counts as a failed write.
    return file()->saveGroup(record) >= 0;
}

QList<RecordReference> UpdateGroupCommand::references(const Group &record) const
{
    return {{RecordReference::Group, record.groupId()}};
}
