#include "updateanswercommand.h"

#include "bzxfile.h"

UpdateAnswerCommand::UpdateAnswerCommand(const QuestionAnswer &answer, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
    , m_newAnswer(answer)
{
    if (!answer.isValid()) {
        invalidate();
        return;
    }
    m_oldAnswer = file ? file->answer(m_newAnswer.answerId()) : emptyRecord<QuestionAnswer>();
    if (!m_oldAnswer.isValid())
        invalidate();
}

void UpdateAnswerCommand::redo()
{
    noteWrittenId(file()->saveAnswer(m_newAnswer));
}

void UpdateAnswerCommand::undo()
{
    noteWrittenId(file()->saveAnswer(m_oldAnswer));
}
