/*
 * Reads the key's assignment through ShortcutKeyWrites at construction. Redo deletes the
 * assignment before the base redo; undo runs the base undo first and then reassigns the key
 * through ShortcutKeyWrites::save.
 */
#include "deletezelbishortcutkeycommand.h"

#include "bzxfile.h"
#include "shortcutkeywrites.h"

DeleteZelbiShortcutKeyCommand::DeleteZelbiShortcutKeyCommand(const QString &shortcutKey, BZXFile *file,
                                                             QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
    , m_entry(ShortcutKeyWrites::entry(file, shortcutKey))
{
    // ShortcutKeyWrites::entry gives an invalid entry for a key that is not assigned.
    if (!m_entry.isValid())
        invalidate();
}

void DeleteZelbiShortcutKeyCommand::redo()
{
    noteWrite(file()->deleteZelbiShortcutKey(m_entry));
    FileManipulationCommand::redo();
}

void DeleteZelbiShortcutKeyCommand::undo()
{
    FileManipulationCommand::undo();
    noteWrite(ShortcutKeyWrites::save(file(), m_entry));
}
