#include "importsourcesbatchcommand.h"

ImportSourcesBatchCommand::ImportSourcesBatchCommand(BZXFile *file) : FileManipulationCommand(file, nullptr)
{
    setText(tr("Batch Import Sources"));
}

ImportSourcesBatchCommand::~ImportSourcesBatchCommand()
{
    qDeleteAll(m_commands);
}

bool ImportSourcesBatchCommand::applyAndAdd(FileManipulationCommand *command)
{
    if (!command)
        return false;
    if (!command->isValid()) {
        delete command;
        return false;
    }
    command->redo();
    m_commands.append(command);
    m_applied = true;
    return true;
}

void ImportSourcesBatchCommand::revertApplied()
{
    if (!m_applied)
        return;
    undo();
}

void ImportSourcesBatchCommand::redo()
{
    // Pushing runs redo once more; the imports are in place already.
    if (m_applied) {
        m_applied = false;
        return;
    }
    for (FileManipulationCommand *command : qAsConst(m_commands))
        command->redo();
}

void ImportSourcesBatchCommand::undo()
{
    m_applied = false;
    for (int i = m_commands.size() - 1; i >= 0; --i)
        m_commands.at(i)->undo();
}
