/*
 * Deletes a question read by id from the question model, with a child DeleteAnswerCommand for each
 * stored answer to it, and each of those carries that answer's highlights and memos. Redo runs the
 * children before removing the question; undo saves the question first.
 */
#include "deletequestioncommand.h"

#include "bzxfile.h"
#include "deleteanswercommand.h"
#include "sharedmodelaccess.h"

DeleteQuestionCommand::DeleteQuestionCommand(int questionId, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(questionId, file, parent)
    , m_question(file ? recordByKey(file->questionModelAccess(), questionId) : Question())
{
    if (!m_question.isValid()) {
        invalidate();
        return;
    }
    QuestionAnswerModelAccess *answers = file->questionAnswerMainModelAccess();
    // Without an answer model, the question is still deleted, but with no child commands.
    if (!answers)
        return;
    // Every answer record is scanned, and answers are matched by question id.
    for (const QuestionAnswer &answer : answers->records()) {
        if (answer.questionId() == questionId)
            new DeleteAnswerCommand(answer.answerId(), file, this);
    }
}

void DeleteQuestionCommand::redo()
{
    FileManipulationCommand::redo();
    noteWrite(file()->deleteQuestion(m_question.questionId()));
}

void DeleteQuestionCommand::undo()
{
    noteWrittenId(file()->saveQuestion(m_question));
    FileManipulationCommand::undo();
}
