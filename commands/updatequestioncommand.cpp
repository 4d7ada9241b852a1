/*
 * Changes a question's text or order number. The current version is read straight from the file
 * rather than from a model, and it is saved with saveQuestion.
 */
#include "updatequestioncommand.h"

#include "bzxfile.h"
#include "recordnames.h"

// The text is trimmed first, so a question of only spaces is left empty and is refused below.
UpdateQuestionCommand::UpdateQuestionCommand(const Question &question, BZXFile *file, QUndoCommand *parent)
    : IModelUpdateFileManipulationCommand<Question>(RecordNames::withTrimmedName(question), file, parent)
{
    refreshOldRecord();
    // A question without text names nothing the user could pick or answer.
    if (newRecord().question().isEmpty())
        invalidate();
}

Question UpdateQuestionCommand::currentRecord(const Question &record) const
{
    return file() ? file()->question(record.questionId()) : emptyRecord<Question>();
}

bool UpdateQuestionCommand::saveRecord(const Question &record)
{
    return file()->saveQuestion(record) >= 0;
}

QList<RecordReference> UpdateQuestionCommand::references(const Question &record) const
{
    return {{RecordReference::Question, record.questionId()}};
}
