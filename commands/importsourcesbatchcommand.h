#pragma once

#include "filemanipulationcommand.h"

#include <QCoreApplication>
#include <QList>

// One undo step for a batch of imported sources. Unlike a macro, whose commands are all
// built before any of them runs, each import is built after the previous one has been
// applied, so a question that several files ask for is added once. The builder applies the
// imports as it adds them (inside its own transaction) and then pushes this command, whose
// first redo therefore has nothing left to do.
class ImportSourcesBatchCommand : public FileManipulationCommand
{
    Q_DECLARE_TR_FUNCTIONS(ImportSourcesBatchCommand)

public:
    explicit ImportSourcesBatchCommand(BZXFile *file);
    ~ImportSourcesBatchCommand() override;

    // Runs the command's redo now and keeps it; an invalid command is deleted. False when
    // the command was not applied.
    bool applyAndAdd(FileManipulationCommand *command);
    int size() const { return m_commands.size(); }
    // Takes back everything applied so far, last first.
    void revertApplied();

    void redo() override;
    void undo() override;

private:
    QList<FileManipulationCommand *> m_commands;
    bool m_applied = false;
};
