/*
 * Deletes one answer, read by id at construction, and adds a child delete for each highlight and
 * each memo that shares the answer's source and question. Redo runs those children before removing
 * the answer; undo saves the answer before undoing them.
 */
#include "deleteanswercommand.h"

#include "bzxfile.h"
#include "deletehighlightcommand.h"
#include "deletememocommand.h"

DeleteAnswerCommand::DeleteAnswerCommand(int answerId, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(answerId, file, parent)
    , m_answer(file ? file->answer(answerId) : emptyRecord<QuestionAnswer>())
{
    // This is reached when there is no file or no answer with the id; in that case no children are
    // built.
    if (!m_answer.isValid()) {
        invalidate();
        return;
    }
    const int sourceId = m_answer.sourceId();
    const int questionId = m_answer.questionId();
    for (const Highlight &highlight : file->highlights(sourceId, questionId))
        new DeleteHighlightCommand(highlight, file, this);
    for (const Memo &memo : file->memos(sourceId, questionId))
        new DeleteMemoCommand(memo, file, this);
}

void DeleteAnswerCommand::redo()
{
    FileManipulationCommand::redo();
    // The answer is deleted by its id only after its highlights and memos are gone.
    noteWrite(file()->deleteAnswer(m_answer.answerId()));
}

void DeleteAnswerCommand::undo()
{
    noteWrittenId(file()->saveAnswer(m_answer));
    FileManipulationCommand::undo();
}
