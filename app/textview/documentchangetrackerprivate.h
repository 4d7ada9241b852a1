#pragma once

#include "documentchangerecord.h"
#include "highlight.h"

#include <QList>
#include <QMutex>

// One edit as the GUI thread saw it, queued for the tracker's worker.
struct ProcessChangeArgumentContainer
{
    // A new edit moves the latest positions; the document's own undo and redo go back or
    // forth to a state it had before, whose positions were recorded then.
    enum class Kind { Edit, Undo, Redo };
    Kind kind = Kind::Edit;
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

    // The positions (of highlights and memos alike) after the last processed edit; the
    // initial ones before any.
    TrackedSpans latestSpans() const;
    // The positions recorded last for a document with undoSteps undo steps: every undo step
    // has its record, and a later record of the same count (typing the document merged
    // into one step, or the state reached again by an undo or redo) supersedes an earlier
    // one. False when none was recorded for that count.
    bool spansRecordedAt(int undoSteps, TrackedSpans *spans) const;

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
    QList<Highlight> m_currentHighlights;
};
