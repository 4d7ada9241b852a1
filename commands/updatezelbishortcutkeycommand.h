#pragma once

// First: the base template names emptyRecord, which the record headers declare.
#include "zelbishortcutkey.h"

#include "imodelupdatefilemanipulationcommand.h"

// Moves an assigned key to another zelbi; undo gives it back to the one it had.
class UpdateZelbiShortcutKeyCommand : public IModelUpdateFileManipulationCommand<ZelbiShortcutKey>
{
public:
    // Invalid when the key has no zelbi yet, already has this one, or the zelbi does not exist.
    UpdateZelbiShortcutKeyCommand(const ZelbiShortcutKey &entry, BZXFile *file, QUndoCommand *parent);

protected:
    ZelbiShortcutKey currentRecord(const ZelbiShortcutKey &record) const override;
    bool saveRecord(const ZelbiShortcutKey &record) override;
    QList<RecordReference> references(const ZelbiShortcutKey &record) const override;
};
