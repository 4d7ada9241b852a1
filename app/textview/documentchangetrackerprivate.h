#pragma once

#include "documentchangerecord.h"
#include "highlight.h"

#include <QList>
#include <QMutex>

// One edit as the GUI thread saw it, queued for the tracker's worker.
struct ProcessChangeArgumentContainer
{
    int position = 0;
    int added = 0;
    int removed = 0;
    int revision = 0;
    int undoSteps = 0;
    int redoSteps = 0;
};

// The lists the change tracker shares between the GUI thread and its worker. Every access
// takes the mutex, held only while a list is read, copied or appended to.
class DocumentChangeTrackerPrivate
{
public:
    void setInitialHighlights(const QList<Highlight> &highlights);
    QList<Highlight> initialHighlights() const;
    void setInitialMemos(const QList<Memo> &memos);
    QList<Memo> initialMemos() const;
    bool initialLoaded() const;

    // The positions (of highlights and memos alike) that belong with a document that has undoSteps undo steps: after the
    // last edit, unless the document went back (an undo), then those recorded when it had
    // that many steps, or the initial ones.
    TrackedSpans mostRecentSpansForUndoStepCount(int undoSteps);
    bool lastWasUndo() const;

    void append(const DocumentChangeRecord &record);
    QList<DocumentChangeRecord> history() const;
    // The positions after the last processed edit; the initial ones before any.
    QList<Highlight> latestHighlights() const;
    QList<Memo> latestMemos() const;
    void clearHistory();

    QList<Highlight> currentHighlights() const;
    // False when the list is already the one held.
    bool setCurrentHighlights(const QList<Highlight> &highlights);

private:
    mutable QMutex m_mutex;
    QList<Highlight> m_initialHighlights;
    QList<Memo> m_initialMemos;
    bool m_initialLoaded = false;
    QList<DocumentChangeRecord> m_history;
    bool m_lastWasUndo = false;
    QList<Highlight> m_currentHighlights;
};
