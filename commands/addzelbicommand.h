#pragma once

#include "filemanipulationcommand.h"
#include "zelbi.h"

#include <QColor>

// Adds a zelbi, stamped with the current author and the time of building. A zelbi
// without a usable colour gets the next colour of the default palette.
class AddZelbiCommand : public FileManipulationCommand
{
public:
    // Keeps the zelbi's id when it is positive and no stored zelbi has it.
    AddZelbiCommand(const Zelbi &zelbi, BZXFile *file, QUndoCommand *parent);
    // A blank top-level zelbi at the given place on the canvas.
    AddZelbiCommand(int x, int y, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    Zelbi zelbi() const { return m_zelbi; }

    // The palette colour for the next zelbi, going round the eight by the number of
    // zelbis the project has.
    static QColor defaultColor(BZXFile *file);

private:
    void stamp();

    Zelbi m_zelbi;
};
