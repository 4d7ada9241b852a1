#pragma once

#include "filemanipulationcommand.h"
#include "zelbi.h"

#include <QList>
#include <QPair>

// Copies a zelbi to a new top-level zelbi titled "<title> Duplicate" with the next palette
// colour, and codes every span that it codes with the copy as well. Child zelbis, group
// links and shortcut keys are not copied.
class DuplicateZelbiCommand : public FileManipulationCommand
{
public:
    // Invalid when the zelbi does not exist.
    DuplicateZelbiCommand(int zelbiId, BZXFile *file, QUndoCommand *parent);

    // Answers that get several copies are batched, so their views refresh once.
    void redo() override;
    void undo() override;

    Zelbi duplicate() const { return m_duplicate; }

private:
    Zelbi m_duplicate;
    QList<QPair<int, int>> m_pairs;
};
