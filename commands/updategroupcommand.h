#pragma once

// First: the base template names emptyRecord, which the record headers declare.
#include "group.h"

#include "imodelupdatefilemanipulationcommand.h"

// Renames a stored group; undo gives it its old title back.
class UpdateGroupCommand : public IModelUpdateFileManipulationCommand<Group>
{
public:
    // Invalid when no group has the id, the title does not change, or the new title is
    // empty: the list of groups ignores a group without a title, so the file and the list
    // would part ways.
    UpdateGroupCommand(const Group &group, BZXFile *file, QUndoCommand *parent);

protected:
    Group currentRecord(const Group &record) const override;
    bool saveRecord(const Group &record) override;
    QList<RecordReference> references(const Group &record) const override;
};
