#include "updatequestioncommand.h"

#include "bzxfile.h"

UpdateQuestionCommand::UpdateQuestionCommand(const Question &question, BZXFile *file, QUndoCommand *parent)
    : IModelUpdateFileManipulationCommand<Question>(question, file, parent)
{
    refreshOldRecord();
}

Question UpdateQuestionCommand::currentRecord(const Question &record) const
{
    return file() ? file()->question(record.questionId()) : emptyRecord<Question>();
}

bool UpdateQuestionCommand::saveRecord(const Question &record)
{
    return file()->saveQuestion(record) >= 0;
}
