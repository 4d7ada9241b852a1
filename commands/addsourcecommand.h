#pragma once

#include "filemanipulationcommand.h"
#include "source.h"

#include <QCoreApplication>

// Adds a source, stamped with the current author and the time of building, and, when
// asked, an empty answer of it to every question (as child commands), so the grid of
// answers stays complete. Undo removes the answers first, then the source.
class AddSourceCommand : public FileManipulationCommand
{
    Q_DECLARE_TR_FUNCTIONS(AddSourceCommand)

public:
    // A source without a positive id gets a fresh one; one without a title is named after
    // its id. The imports pass addAnswers false and add the answers themselves.
    AddSourceCommand(const Source &source, BZXFile *file, bool addAnswers, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    Source source() const { return m_source; }

private:
    Source m_source;
};
