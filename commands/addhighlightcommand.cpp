#include "addhighlightcommand.h"

#include "bzxfile.h"
#include "deletehighlightcommand.h"
#include "idmanager.h"

#include <QVector>

#include <algorithm>

AddHighlightCommand::AddHighlightCommand(const Highlight &highlight, BZXFile *file, bool skipMergeCheck,
                                         QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
    , m_highlight(highlight)
{
    if (!m_highlight.isValid()) {
        invalidate();
        return;
    }
    m_highlight.detach();
    if (!skipMergeCheck)
        mergeWithStoredHighlights();
    // A refused coding draws no id, so it leaves no gap in the numbering.
    if (!isValid())
        return;
    m_highlight.setHighlightId(IdManager::instance().nextHighlightId());
    m_highlight.setAuthor(currentAuthor());
}

void AddHighlightCommand::mergeWithStoredHighlights()
{
    const QList<Highlight> stored = Highlight::findBySourceQuestionAndZelbis(
            m_highlight.sourceId(), m_highlight.questionId(), m_highlight.zelbiId());

    for (int i = stored.size() - 1; i >= 0; --i) {
        const Highlight &other = stored.at(i);
        if (other.start() <= m_highlight.start() && m_highlight.end() <= other.end()) {
            invalidate();
            return;
        }
    }

    // Stored highlights of one zelbi can overlap each other (the answer editor, a zelbi
    // merge and the code-into-new-zelbi macro store spans as given), so widening the range
    // can reach a highlight that was passed over before it: walk again until nothing joins.
    int from = m_highlight.start();
    int to = m_highlight.end();
    QVector<bool> absorbed(stored.size(), false);
    bool joined = true;
    while (joined) {
        joined = false;
        for (int i = 0; i < stored.size(); ++i) {
            const Highlight &other = stored.at(i);
            // Touching is not overlapping: [0, 10) and [10, 20) stay two highlights.
            if (absorbed.at(i) || !(other.start() < to && from < other.end()))
                continue;
            from = std::min(from, other.start());
            to = std::max(to, other.end());
            absorbed[i] = true;
            joined = true;
        }
    }
    if (!absorbed.contains(true))
        return;
    for (int i = 0; i < stored.size(); ++i) {
        if (absorbed.at(i))
            new DeleteHighlightCommand(stored.at(i).highlightId(), file(), this);
    }
    m_highlight.setStart(from);
    m_highlight.setLength(to - from);
}

void AddHighlightCommand::redo()
{
    FileManipulationCommand::redo();
    if (referencesExist({{RecordReference::Source, m_highlight.sourceId()},
                         {RecordReference::Question, m_highlight.questionId()},
                         {RecordReference::Zelbi, m_highlight.zelbiId()}}))
        noteWrittenId(file()->saveHighlight(m_highlight));
}

void AddHighlightCommand::undo()
{
    if (!takeRefusal())
        noteWrite(file()->deleteHighlight(m_highlight));
    FileManipulationCommand::undo();
}
