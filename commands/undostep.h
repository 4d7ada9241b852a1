#pragma once

#include <QList>
#include <QUndoCommand>

// One entry of the undo stack: the command, or the commands of a macro in the order they
// ran, pushed only once they have run and their transaction committed. Pushing a command
// onto the stack drops the redo history; an edit that fails must leave it as it was, so
// the stack hears of an edit only when it has succeeded, and this entry does not run the
// commands a second time when it is pushed.
class UndoStep : public QUndoCommand
{
public:
    // Takes ownership of the commands, which have just run.
    UndoStep(const QList<QUndoCommand *> &commands, const QString &text);
    ~UndoStep() override;

    void redo() override;
    void undo() override;

    const QList<QUndoCommand *> &commands() const { return m_commands; }

private:
    QList<QUndoCommand *> m_commands;
    bool m_done = true;
};
