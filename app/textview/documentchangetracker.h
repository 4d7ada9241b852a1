#pragma once

#include "documentchangerecord.h"
#include "highlight.h"
#include "memo.h"
#include "questionanswer.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <atomic>
#include <memory>

class DocumentChangeTrackerPrivate;
class QQuickItem;
class QTextDocument;
class QThreadPool;
class QTimer;
class UndoManager;
class VelkaroTextEdit;
struct ProcessChangeArgumentContainer;

// Keeps an answer's highlights and memos on their words while the answer editor's text is
// edited: every edit is recorded with the highlight and memo positions after it (so the
// editor's own undo brings back the positions of that state), the view is shown the moved
// highlights half a second after the last edit, and saving stores the text with the
// changed highlights and memos as one undoable step. Memos follow the same edits by the
// same rule as highlights, so both stay on the same words. The position arithmetic runs on a worker of its own, one edit at
// a time in edit order, so typing never waits for it.
class DocumentChangeTracker : public QObject
{
    Q_OBJECT
    Q_PROPERTY(QQuickItem *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QObject *undoManager READ undoManager WRITE setUndoManager NOTIFY undoManagerChanged)
    Q_PROPERTY(bool trackChanges READ trackChanges WRITE setTrackChanges NOTIFY trackChangesChanged)
    Q_PROPERTY(bool trackHighlights READ trackHighlights WRITE setTrackHighlights)

public:
    explicit DocumentChangeTracker(QObject *parent = nullptr);
    ~DocumentChangeTracker() override;

    QQuickItem *target() const;
    void setTarget(QQuickItem *item);
    QObject *undoManager() const;
    void setUndoManager(QObject *manager);
    bool trackChanges() const { return m_trackChanges; }
    void setTrackChanges(bool value);
    bool trackHighlights() const { return m_trackHighlights; }
    void setTrackHighlights(bool value) { m_trackHighlights = value; }

    // Stores the raw markup of a plain-text view, read as the view would show it, with the
    // highlights moved by the change of the shown text.
    Q_INVOKABLE void saveAnswer();
    // Stores the rich-text view's document with the highlights as the last edit left them;
    // false when nothing was stored (the undo manager reports why).
    Q_INVOKABLE bool saveChanges();
    Q_INVOKABLE void discardChanges();
    Q_INVOKABLE void loadInitialHighlights();
    Q_INVOKABLE bool hasChanges() const;

    // The processed edits, oldest first, once the queued ones are done.
    QList<DocumentChangeRecord> history() const;
    QList<Highlight> currentHighlights() const;

    // The record of one edit, given the positions that belong with the state it started
    // from; an undo (or redo) is given those of the state it reaches and keeps them as they
    // are. What the worker computes for each edit.
    static DocumentChangeRecord recordFor(const ProcessChangeArgumentContainer &change,
                                          const QList<Highlight> &snapshot, bool undo,
                                          const QList<Memo> &memoSnapshot = {});

signals:
    void targetChanged();
    void undoManagerChanged();
    void trackChangesChanged();
    void freshHighlightsAvailable(const QList<Highlight> &highlights);

public slots:
    void documentContentsChanged(int position, int removed, int added);
    void onFreshHighlightsAvailable(const QList<Highlight> &highlights);
    void applyFreshHighlights();

private:
    void processDocumentChange(const ProcessChangeArgumentContainer &change);
    // Whether the document still holds the last text seen over [position, position + length).
    bool showsLastText(int position, int length) const;
    // The view shows the stored markup as it is, tags and all.
    bool showsRawMarkup() const;
    void waitForProcessing() const;
    // The answer of the target's pair as the shared model holds it; empty when it has none.
    QuestionAnswer storedAnswer() const;
    // Pushes one step that stores the markup, replaces the moved highlights and moves or
    // removes the memos that the edits moved or emptied.
    bool pushSave(const QString &markup, const QList<Highlight> &initial, const QList<Highlight> &current,
                  const QList<Memo> &initialMemos, const QList<Memo> &currentMemos);

    QPointer<VelkaroTextEdit> m_target;
    QPointer<UndoManager> m_undoManager;
    QPointer<QTextDocument> m_document;
    QTimer *m_freshHighlightsTimer;
    QThreadPool *m_pool;
    std::unique_ptr<DocumentChangeTrackerPrivate> d;
    int m_lastRevision = -1;
    // The document's text as the last change left it: what the next change is told from.
    QString m_lastText;
    // The document's undo steps as the last change left them, and whether a command was
    // added to its undo stack since: what tells a new step, an undo and a redo apart.
    int m_undoSteps = 0;
    bool m_undoCommandAdded = false;
    bool m_trackChanges = false;
    // Read by the worker.
    std::atomic<bool> m_trackHighlights{true};
};
