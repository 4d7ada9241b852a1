#pragma once

// First: the base template names emptyRecord, which the record headers declare.
#include "memo.h"

#include "imodelupdatefilemanipulationcommand.h"

// Replaces a stored memo by a changed version; undo writes the stored version back. A
// memo that is not stored cannot be changed: undoing would have nothing to restore.
class UpdateMemoCommand : public IModelUpdateFileManipulationCommand<Memo>
{
public:
    UpdateMemoCommand(const Memo &memo, BZXFile *file, QUndoCommand *parent);

protected:
    Memo currentRecord(const Memo &record) const override;
    bool saveRecord(const Memo &record) override;
    QList<RecordReference> references(const Memo &record) const override;
};
