#pragma once

#include "filemanipulationcommand.h"
#include "zelbishortcutkey.h"

// Removes a key's assignment; undo assigns the key to the same zelbi again. Also the
// child through which a deleted zelbi gives up its keys.
class DeleteZelbiShortcutKeyCommand : public FileManipulationCommand
{
public:
    // Invalid when the key has no zelbi.
    DeleteZelbiShortcutKeyCommand(const QString &shortcutKey, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    ZelbiShortcutKey entry() const { return m_entry; }

private:
    ZelbiShortcutKey m_entry;
};
