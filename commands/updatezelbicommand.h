#pragma once

// First: the base template names emptyRecord, which the record headers declare.
#include "zelbi.h"

#include "imodelupdatefilemanipulationcommand.h"

// Replaces a stored zelbi by a changed version: moving its circle, renaming, recolouring,
// re-parenting. Undo writes the stored version back.
class UpdateZelbiCommand : public IModelUpdateFileManipulationCommand<Zelbi>
{
public:
    // Invalid when no zelbi has its id, when nothing changes, and when the new parent is
    // the zelbi itself or one of its descendants: such a loop has no top-level zelbi left
    // to draw it from.
    UpdateZelbiCommand(const Zelbi &zelbi, BZXFile *file, QUndoCommand *parent);

protected:
    Zelbi currentRecord(const Zelbi &record) const override;
    bool saveRecord(const Zelbi &record) override;
    QList<RecordReference> references(const Zelbi &record) const override;

private:
    bool parentWouldLoop() const;
};
