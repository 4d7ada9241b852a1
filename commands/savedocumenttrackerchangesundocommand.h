#pragma once

#include "filemanipulationcommand.h"
#include "highlight.h"
#include "memo.h"
#include "questionanswer.h"

#include <QList>

// The answer editor's save: the highlights it dropped, the edited text, the highlights it
// placed anew and the memos that followed their text (moved, or removed when their text is
// gone), as one undo step. While it runs, the answer's source and question are
// held in a batch, so that the text view and the models reload once at the end instead of
// following every single write.
class SaveDocumentTrackerChangesUndoCommand : public FileManipulationCommand
{
public:
    SaveDocumentTrackerChangesUndoCommand(const QuestionAnswer &editedAnswer, const QList<Highlight> &highlightsToDelete,
                                          const QList<Highlight> &highlightsToAdd, BZXFile *file,
                                          QUndoCommand *parent);
    // memosMoved: stored memos at their new places; memosRemoved: stored memos to delete.
    SaveDocumentTrackerChangesUndoCommand(const QuestionAnswer &editedAnswer, const QList<Highlight> &highlightsToDelete,
                                          const QList<Highlight> &highlightsToAdd, const QList<Memo> &memosMoved,
                                          const QList<Memo> &memosRemoved, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    // The stored text changes length: the editor reloads the whole answer afterwards.
    bool isAnswerEdit() const { return m_answerEdit; }
    bool changesHighlights() const { return m_highlightsChanged; }
    bool changesMemos() const { return m_memosChanged; }

private:
    void beginBatches();
    void endBatches();

    QuestionAnswer m_answer;
    bool m_answerEdit = false;
    bool m_highlightsChanged = false;
    bool m_memosChanged = false;
};
