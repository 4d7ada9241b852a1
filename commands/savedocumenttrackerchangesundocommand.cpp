#include "savedocumenttrackerchangesundocommand.h"

#include "addhighlightcommand.h"
#include "batchoperationmanager.h"
#include "bzxfile.h"
#include "deletehighlightcommand.h"
#include "sharedmodelaccess.h"
#include "updateanswercommand.h"

SaveDocumentTrackerChangesUndoCommand::SaveDocumentTrackerChangesUndoCommand(
        const QuestionAnswer &editedAnswer, const QList<Highlight> &highlightsToDelete,
        const QList<Highlight> &highlightsToAdd, BZXFile *file, QUndoCommand *parent)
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

    if (!textChanged && !m_highlightsChanged)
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
