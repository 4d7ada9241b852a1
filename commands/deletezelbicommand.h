#pragma once

#include "filemanipulationcommand.h"
#include "zelbi.h"

#include <QSet>

// Removes a zelbi with everything that hangs from it, as child commands: its child
// zelbis (each with its own cascade, so the whole subtree goes), its highlights, its
// group links and its shortcut keys. Undo writes all of it back.
//
// The outermost delete brackets the change in one zelbi batch, so the lists refresh once.
class DeleteZelbiCommand : public FileManipulationCommand
{
public:
    // The id is kept as the payload. Invalid when no zelbi has it.
    DeleteZelbiCommand(const QVariant &zelbiId, BZXFile *file, QUndoCommand *parent);
    // For a command that deletes several zelbis at once: the zelbis in claimed are already
    // deleted by a sibling (this delete adds its own), and the subtrees of those in spared
    // are left where they are, for the caller to move.
    DeleteZelbiCommand(const QVariant &zelbiId, BZXFile *file, QUndoCommand *parent, QSet<int> &claimed,
                       const QSet<int> &spared);

    // The zelbi first, so listeners never see its subtree without it.
    void redo() override;
    void undo() override;

    Zelbi zelbi() const { return m_zelbi; }

private:
    void build(QSet<int> &claimed, const QSet<int> &spared);

    Zelbi m_zelbi;
};
