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
    // Saving an answer that is gone would bring it back, pointing at what was deleted.
    if (referencesExist({{RecordReference::Source, m_newAnswer.sourceId()},
                         {RecordReference::Question, m_newAnswer.questionId()},
                         {RecordReference::Answer, m_newAnswer.answerId()}}))
        noteWrittenId(file()->saveAnswer(m_newAnswer));
}

void UpdateAnswerCommand::undo()
{
    if (!takeRefusal())
        noteWrittenId(file()->saveAnswer(m_oldAnswer));
}
