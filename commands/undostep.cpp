#include "undostep.h"

UndoStep::UndoStep(const QList<QUndoCommand *> &commands, const QString &text)
    : m_commands(commands)
{
    setText(text);
}

UndoStep::~UndoStep()
{
    qDeleteAll(m_commands);
}

void UndoStep::redo()
{
    // The push runs redo once more; the commands have run already.
    if (m_done) {
        m_done = false;
        return;
    }
    for (QUndoCommand *command : qAsConst(m_commands))
        command->redo();
}

void UndoStep::undo()
{
    for (int i = m_commands.size() - 1; i >= 0; --i)
        m_commands.at(i)->undo();
}
