/*
 * Replaces a stored answer by an edited one: the constructor keeps the stored version for undo,
 * redo saves the edit only while its source, question and answer exist, and undo saves the stored
 * version back. Both writes pass saveAnswer's result to noteWrittenId.
 */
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
    // Without a file the old answer is the empty record, and it goes through the same validity
    // check as a lookup that found nothing.
    m_oldAnswer = file ? file->answer(m_newAnswer.answerId()) : emptyRecord<QuestionAnswer>();
    if (!m_oldAnswer.isValid())
        invalidateForMissing(references());
}

void UpdateAnswerCommand::redo()
{
    // Saving an answer that is gone would bring it back, pointing at what was deleted.
    if (referencesExist(references()))
        noteWrittenId(file()->saveAnswer(m_newAnswer));
}

QList<RecordReference> UpdateAnswerCommand::references() const
{
    return {{RecordReference::Source, m_newAnswer.sourceId()},
            {RecordReference::Question, m_newAnswer.questionId()},
            {RecordReference::Answer, m_newAnswer.answerId()}};
}

void UpdateAnswerCommand::undo()
{
    if (!takeRefusal())
        noteWrittenId(file()->saveAnswer(m_oldAnswer));
}
