#include "savedocumenttrackerchangesundocommand.h"

#include "addhighlightcommand.h"
#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "deletehighlightcommand.h"
#include "deletememocommand.h"
#include "sharedmodelaccess.h"
#include "updateanswercommand.h"
#include "updatememocommand.h"

SaveDocumentTrackerChangesUndoCommand::SaveDocumentTrackerChangesUndoCommand(
        const QuestionAnswer &editedAnswer, const QList<Highlight> &highlightsToDelete,
        const QList<Highlight> &highlightsToAdd, BZXFile *file, QUndoCommand *parent)
    : SaveDocumentTrackerChangesUndoCommand(editedAnswer, highlightsToDelete, highlightsToAdd, {}, {}, file, parent)
{
}

SaveDocumentTrackerChangesUndoCommand::SaveDocumentTrackerChangesUndoCommand(
        const QuestionAnswer &editedAnswer, const QList<Highlight> &highlightsToDelete,
        const QList<Highlight> &highlightsToAdd, const QList<Memo> &memosMoved, const QList<Memo> &memosRemoved,
        BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
    , m_answer(editedAnswer)
{
    if (!editedAnswer.isValid()) {
        invalidate();
        return;
    }
    m_highlightsChanged = !highlightsToDelete.isEmpty() || !highlightsToAdd.isEmpty();

    for (const Highlight &highlight : highlightsToDelete)
        new DeleteHighlightCommand(highlight, file, this);

    const QuestionAnswer stored =
            recordByKey(file ? file->questionAnswerMainModelAccess() : nullptr, m_answer.answerId());
    const bool textChanged = stored.answer() != m_answer.answer();
    if (textChanged) {
        m_answerEdit = stored.answerLength() != m_answer.answerLength();
        new UpdateAnswerCommand(m_answer, file, this);
    }

    // The editor has settled the spans itself; joining them with stored ones would move
    // what the user placed.
    for (const Highlight &highlight : highlightsToAdd)
        new AddHighlightCommand(highlight, file, true, this);

    // Memos follow their words in the same step, so one undo brings back text and memos.
    m_memosChanged = !memosMoved.isEmpty() || !memosRemoved.isEmpty();
    for (const Memo &memo : memosMoved)
        new UpdateMemoCommand(memo, file, this);
    for (const Memo &memo : memosRemoved)
        new DeleteMemoCommand(memo, file, this);

    if (!textChanged && !m_highlightsChanged && !m_memosChanged)
        invalidate();
}

void SaveDocumentTrackerChangesUndoCommand::redo()
{
    beginBatches();
    FileManipulationCommand::redo();
    endBatches();
}

void SaveDocumentTrackerChangesUndoCommand::undo()
{
    beginBatches();
    FileManipulationCommand::undo();
    endBatches();
}

void SaveDocumentTrackerChangesUndoCommand::beginBatches()
{
    BatchOperationManager *batches = file()->operationManager();
    if (m_answerEdit)
        batches->beginEditAnswer(m_answer.sourceId(), m_answer.questionId());
    if (m_highlightsChanged)
        batches->beginHighlightsBatch(m_answer.sourceId(), m_answer.questionId());
}

void SaveDocumentTrackerChangesUndoCommand::endBatches()
{
    BatchOperationManager *batches = file()->operationManager();
    if (m_highlightsChanged)
        batches->endHighlightsBatch(m_answer.sourceId(), m_answer.questionId());
    if (m_answerEdit)
        batches->endEditAnswer(m_answer.sourceId(), m_answer.questionId());
}
