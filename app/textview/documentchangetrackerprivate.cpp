#include "documentchangetrackerprivate.h"

#include "highlightadjustment.h"
#include "memoadjustment.h"
#include "textviewlogging.h"

#include <QMutexLocker>

void DocumentChangeTrackerPrivate::setInitialHighlights(const QList<Highlight> &highlights)
{
    QMutexLocker locker(&m_mutex);
    m_initialHighlights = highlights;
    m_currentHighlights = HighlightAdjustment::detachedCopy(highlights);
    m_initialLoaded = true;
}

QList<Highlight> DocumentChangeTrackerPrivate::initialHighlights() const
{
    QMutexLocker locker(&m_mutex);
    return m_initialHighlights;
}

void DocumentChangeTrackerPrivate::setInitialMemos(const QList<Memo> &memos)
{
    QMutexLocker locker(&m_mutex);
    m_initialMemos = MemoAdjustment::detachedCopy(memos);
}

QList<Memo> DocumentChangeTrackerPrivate::initialMemos() const
{
    QMutexLocker locker(&m_mutex);
    return m_initialMemos;
}

bool DocumentChangeTrackerPrivate::initialLoaded() const
{
    QMutexLocker locker(&m_mutex);
    return m_initialLoaded;
}

TrackedSpans DocumentChangeTrackerPrivate::latestSpans() const
{
    QMutexLocker locker(&m_mutex);
    if (m_history.isEmpty())
        return {m_initialHighlights, m_initialMemos};
    return {m_history.last().highlights, m_history.last().memos};
}

bool DocumentChangeTrackerPrivate::spansRecordedAt(int undoSteps, TrackedSpans *spans) const
{
    QMutexLocker locker(&m_mutex);
    for (int index = m_history.size() - 1; index >= 0; --index) {
        if (m_history.at(index).undoSteps == undoSteps) {
            qCDebug(lcDocumentChangeTracker) << "positions of" << undoSteps << "undo steps found at record" << index;
            *spans = {m_history.at(index).highlights, m_history.at(index).memos};
            return true;
        }
    }
    return false;
}

void DocumentChangeTrackerPrivate::append(const DocumentChangeRecord &record)
{
    QMutexLocker locker(&m_mutex);
    m_history.append(record);
}

QList<DocumentChangeRecord> DocumentChangeTrackerPrivate::history() const
{
    QMutexLocker locker(&m_mutex);
    return m_history;
}

QList<Highlight> DocumentChangeTrackerPrivate::latestHighlights() const
{
    QMutexLocker locker(&m_mutex);
    return m_history.isEmpty() ? m_initialHighlights : m_history.last().highlights;
}

QList<Memo> DocumentChangeTrackerPrivate::latestMemos() const
{
    QMutexLocker locker(&m_mutex);
    return m_history.isEmpty() ? m_initialMemos : m_history.last().memos;
}

void DocumentChangeTrackerPrivate::clearHistory()
{
    QMutexLocker locker(&m_mutex);
    m_history.clear();
}

QList<Highlight> DocumentChangeTrackerPrivate::currentHighlights() const
{
    QMutexLocker locker(&m_mutex);
    return m_currentHighlights;
}

bool DocumentChangeTrackerPrivate::setCurrentHighlights(const QList<Highlight> &highlights)
{
    QMutexLocker locker(&m_mutex);
    if (highlights.isSharedWith(m_currentHighlights))
        return false;
    m_currentHighlights = highlights;
    return true;
}
