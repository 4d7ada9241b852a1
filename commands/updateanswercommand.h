#pragma once

#include "filemanipulationcommand.h"
#include "questionanswer.h"

// Replaces a stored answer (its text, normally) by an edited version; undo writes the
// stored version back. An answer that is not stored cannot be changed.
class UpdateAnswerCommand : public FileManipulationCommand
{
public:
    UpdateAnswerCommand(const QuestionAnswer &answer, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    QuestionAnswer newAnswer() const { return m_newAnswer; }
    QuestionAnswer oldAnswer() const { return m_oldAnswer; }

private:
    // The source, question and answer that must still be in the file, in the order the
    // user is told of the first one gone.
    QList<RecordReference> references() const;

    QuestionAnswer m_newAnswer;
    QuestionAnswer m_oldAnswer;
};
