#pragma once

#include "filemanipulationcommand.h"
#include "questionanswer.h"

// Adds one answer of a source to a question, under a fresh id, stamped with the current
// author and the time of building; undo removes it again.
class AddAnswerCommand : public FileManipulationCommand
{
public:
    AddAnswerCommand(const QuestionAnswer &answer, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    QuestionAnswer answer() const { return m_answer; }

    // An empty answer of the source to the question, as the grid of answers needs one for
    // every pair.
    static QuestionAnswer blankAnswer(int sourceId, int questionId);

private:
    QuestionAnswer m_answer;
};
