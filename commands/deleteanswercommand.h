#pragma once

#include "filemanipulationcommand.h"
#include "questionanswer.h"

// Removes a stored answer together with the highlights and memos of its source and
// question (as child commands); undo writes the answer back first, then its spans.
class DeleteAnswerCommand : public FileManipulationCommand
{
public:
    DeleteAnswerCommand(int answerId, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    QuestionAnswer answer() const { return m_answer; }

private:
    QuestionAnswer m_answer;
};
