#pragma once

#include "filemanipulationcommand.h"
#include "zelbishortcutkey.h"

// Assigns an unassigned key to a zelbi. A key that already has a zelbi is moved by
// UpdateZelbiShortcutKeyCommand instead: adding over it would lose the old assignment
// on undo.
class AddZelbiShortcutKeyCommand : public FileManipulationCommand
{
public:
    AddZelbiShortcutKeyCommand(const QString &shortcutKey, int zelbiId, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    ZelbiShortcutKey entry() const { return m_entry; }

private:
    ZelbiShortcutKey m_entry;
};
