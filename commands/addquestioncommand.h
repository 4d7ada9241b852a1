#pragma once

#include "filemanipulationcommand.h"
#include "question.h"

// Adds a question and an empty answer of every source to it (as child commands), so the
// grid of answers stays complete. Undo removes the answers first, then the question.
class AddQuestionCommand : public FileManipulationCommand
{
public:
    // A question without a positive id gets a fresh one; its order number is the caller's.
    AddQuestionCommand(const Question &question, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    Question question() const { return m_question; }

private:
    Question m_question;
};
