#include "addzelbishortcutkeycommand.h"

#include "bzxfile.h"
#include "shortcutkeywrites.h"

AddZelbiShortcutKeyCommand::AddZelbiShortcutKeyCommand(const QString &shortcutKey, int zelbiId, BZXFile *file,
                                                       QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
{
    m_entry.setShortcutKey(shortcutKey);
    m_entry.setZelbiId(zelbiId);
    const bool zelbiExists = file && file->zelbi(zelbiId).zelbiId() > 0;
    if (shortcutKey.isEmpty() || ShortcutKeyWrites::entry(file, shortcutKey).isValid())
        invalidate();
    else if (!zelbiExists)
        invalidateForMissing({{RecordReference::Zelbi, zelbiId}});
}

void AddZelbiShortcutKeyCommand::redo()
{
    FileManipulationCommand::redo();
    if (referencesExist({{RecordReference::Zelbi, m_entry.zelbiId()}}))
        noteWrite(ShortcutKeyWrites::save(file(), m_entry));
}

void AddZelbiShortcutKeyCommand::undo()
{
    if (!takeRefusal())
        noteWrite(file()->deleteZelbiShortcutKey(m_entry));
    FileManipulationCommand::undo();
}
