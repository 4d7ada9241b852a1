#pragma once

#include "filemanipulationcommand.h"
#include "question.h"

// Removes a stored question with every answer to it (each with its highlights and memos,
// as child commands). Undo writes the question back first, then the answers.
class DeleteQuestionCommand : public FileManipulationCommand
{
public:
    DeleteQuestionCommand(int questionId, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    Question question() const { return m_question; }

private:
    Question m_question;
};
