#include "updatezelbishortcutkeycommand.h"

#include "bzxfile.h"
#include "shortcutkeywrites.h"

UpdateZelbiShortcutKeyCommand::UpdateZelbiShortcutKeyCommand(const ZelbiShortcutKey &entry, BZXFile *file,
                                                             QUndoCommand *parent)
    : IModelUpdateFileManipulationCommand<ZelbiShortcutKey>(entry, file, parent)
{
    refreshOldRecord();
    if (!file || file->zelbi(entry.zelbiId()).zelbiId() <= 0)
        invalidateForMissing(references(entry));
}

ZelbiShortcutKey UpdateZelbiShortcutKeyCommand::currentRecord(const ZelbiShortcutKey &record) const
{
    return ShortcutKeyWrites::entry(file(), record.shortcutKey());
}

bool UpdateZelbiShortcutKeyCommand::saveRecord(const ZelbiShortcutKey &record)
{
    return ShortcutKeyWrites::save(file(), record);
}

QList<RecordReference> UpdateZelbiShortcutKeyCommand::references(const ZelbiShortcutKey &record) const
{
    return {{RecordReference::Zelbi, record.zelbiId()}};
}
