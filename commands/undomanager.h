#pragma once

#include "highlight.h"
#include "memo.h"
#include "zelbi.h"
#include "question.h"
#include "questionanswer.h"
#include "source.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"

#include <QAtomicInt>
#include <QAtomicPointer>
#include <QEventLoop>
#include <QList>
#include <QObject>
#include <QString>
#include <QVariantList>
#include <QVariantMap>
#include <QVariant>
#include <QVariantList>

#include <functional>
#include <memory>

class BZXFile;
class CsvImportTable;
class FileManipulationCommand;
class QThread;
class QThreadPool;
class QUndoStack;
class UndoStepTransaction;

// The one way in which the user interface changes a project: each edit becomes a command
// on the undo stack. Most edits run on a worker thread of their own while the GUI thread
// waits in a nested event loop (so the window keeps painting during a long edit); a few
// run on the calling thread. Only one edit, undo or redo runs at a time: an edit asked for
// while another runs (the nested wait delivers input) waits in a queue and runs after it,
// in the order asked, each its own undo step. While one runs the manager is busy and
// reports that nothing can be undone or redone; undo and redo asked meanwhile are ignored.
//
// Every push, undo and redo is one transaction on the running thread's project connection;
// when a write or a read of it fails, or an edit finds a record it refers to deleted by an
// edit that ran before it, the file is left as before, the stack as it was (its steps to
// redo too), and editFailed tells the user interface why.
//
// The store lets the running and the queued edits end before it closes, replaces or copies
// the project (finishEdits), so none of them is cut off or lost.
class UndoManager : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY canUndoChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY canRedoChanged)
    Q_PROPERTY(QString undoText READ undoText NOTIFY undoTextChanged)
    Q_PROPERTY(QString redoText READ redoText NOTIFY redoTextChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)
    Q_PROPERTY(int index READ index NOTIFY indexChanged)

public:
    // Why an edit was not saved, for the message the user is shown.
    enum FailureReason {
        DiskFull,
        ReadOnly,
        // Another program (or connection) held the file's lock past the busy wait.
        Locked,
        Other,
        // A record that the edit refers to (its zelbi, source, question, property...) was
        // deleted before the edit ran, by an edit asked for before it.
        Missing,
    };
    Q_ENUM(FailureReason)

    explicit UndoManager(BZXFile *file, QObject *parent = nullptr);
    ~UndoManager() override;

    bool canUndo() const;
    bool canRedo() const;
    QString undoText() const;
    QString redoText() const;
    int count() const;
    int index() const;
    bool isBusy() const { return m_busy.loadAcquire() != 0; }
    // Whether an edit runs or waits in the queue.
    bool hasEditsInProgress() const;
    // Waits (processing events) until the running edit has ended, runs the queued ones in
    // order, and delivers their signals; returns at once when nothing is in progress.
    void finishEdits();

    // Enqueue-or-push for native callers, on the calling thread. Takes ownership; false
    // when the command was dropped (null, invalid, or failed). Asked while another edit
    // runs, it is queued behind it and true is returned.
    bool pushCommand(FileManipulationCommand *command);
    // Between the two, valid commands are queued; endMacro runs them as one undo step.
    void beginMacro(const QString &text);
    void endMacro();

    // For tests that must hold a step open: called on the worker of every asynchronous
    // step, once its transaction has begun and before any of its changes. Set while idle.
    void setStepHold(std::function<void()> hold);

    // Deletes every step; the store's change of opened state calls it, so no step
    // survives a change of project.
    Q_INVOKABLE void clearStack();

    // Highlight and memo edits (undomanagerspanentries.cpp), each on the worker.
    // Codes the span, joining it with the zelbi's highlights that it overlaps.
    Q_INVOKABLE void addHighlight(const Highlight &highlight);
    // Codes the span with the zelbi that the key (in any case) is assigned to; a key
    // without a zelbi does nothing, not even a wait.
    Q_INVOKABLE void tryAddHighlightByShortcut(const Highlight &highlight, const QString &shortcutKey);
    Q_INVOKABLE void deleteHighlight(int id);
    Q_INVOKABLE void addMemo(const Memo &memo);
    Q_INVOKABLE void updateMemo(const Memo &memo);
    Q_INVOKABLE void deleteMemo(int id);

    // Zelbi, group and shortcut-key edits (undomanagerzelbientries.cpp).
    // A top-level zelbi titled with the map's "title" at its "x" and "y" (0 when missing),
    // on the worker.
    Q_INVOKABLE void addZelbi(const QVariantMap &data);
    // One undo step that adds the zelbi and codes the span with it, on the worker.
    Q_INVOKABLE void addHighlightToNewZelbi(const Highlight &highlight, const Zelbi &zelbi);
    // On the calling thread; groups is not used.
    Q_INVOKABLE void updateZelbi(const Zelbi &zelbi, const QVariantList &groups);
    Q_INVOKABLE void updateZelbi(const Zelbi &zelbi);
    Q_INVOKABLE void deleteZelbi(int zelbiId);
    Q_INVOKABLE void duplicateZelbi(int zelbiId);
    Q_INVOKABLE void mergeZelbis(int zelbiId1, int zelbiId2, const QString &newZelbiName);
    // Renames the group with that id, or adds a group with a new id when there is none.
    Q_INVOKABLE void addGroup(int groupId, const QString &title);
    Q_INVOKABLE void deleteGroup(int modelId);
    Q_INVOKABLE void addZelbiGroup(int zelbiId, int groupId);
    Q_INVOKABLE void deleteZelbiGroup(int zelbiId, int groupId);
    // Assigns the key to the zelbi (moving it from another), or, with a zelbi id of 0 or
    // less, removes its assignment.
    Q_INVOKABLE void setZelbiShortcut(const QString &key, int zelbiId);

    // Source, question, answer and metadata edits (undomanagersourceentries.cpp). Those
    // with an async flag run on the calling thread when it is false.
    // Adds the source with an empty answer to every question.
    Q_INVOKABLE void addSource(const Source &data, bool async = true);
    // Removes the source with its answers, their highlights and memos, and its metadata.
    Q_INVOKABLE void deleteSource(int sourceId);
    Q_INVOKABLE void updateSourceIcon(int sourceId, const QString &icon);
    Q_INVOKABLE void updateSourceTitle(int sourceId, const QString &title);
    // Adds the question with an empty answer of every source.
    Q_INVOKABLE void addQuestion(const Question &data, bool async = true);
    Q_INVOKABLE void updateQuestion(const Question &data);
    // Gives each listed question its place in the list (1, 2, ...) as its order, as one
    // undo step; questions already in place are left alone.
    Q_INVOKABLE void updateQuestionsOrder(const QVariantList &orderedQuestionIds);
    Q_INVOKABLE void deleteQuestion(int questionId, bool async = true);
    Q_INVOKABLE void addAnswer(const QuestionAnswer &data);
    Q_INVOKABLE void updateAnswer(const QuestionAnswer &data, bool async = true);
    Q_INVOKABLE void addMetadataKey(const SourceMetadataKey &model, bool async = true);
    Q_INVOKABLE void updateMetadataKey(const SourceMetadataKey &model, bool async = true);
    // Removes the key with its values and every link to them.
    Q_INVOKABLE void deleteMetadataKey(int keyId);
    Q_INVOKABLE void addMetadataValue(const SourceMetadataValue &model);
    Q_INVOKABLE void updateMetadataValue(const SourceMetadataValue &model);
    Q_INVOKABLE void deleteMetadataValue(int valueId);
    // Adds the value to the key of that name (created when missing); one new value is
    // also given to the source, when one is named.
    Q_INVOKABLE void addMetadataKeyAndValue(const QString &inlineKey, const QVariant &inlineValue, int sourceId = 0);
    Q_INVOKABLE void addMetadataKeyAndValues(const QString &inlineKey, const QVariantList &inlineValues);
    // Gives the source the key's value; for a single-choice key the source's value is
    // replaced, and choosing the value it has does nothing.
    Q_INVOKABLE void addMetadata(int keyId, int valueId, int sourceId);
    Q_INVOKABLE void deleteMetadata(int metadataId);
    // Takes every value of the key away from the source.
    Q_INVOKABLE void deleteMetadata(int keyId, const Source &source);

    // Imports the records of the CSV import dialog's table as sources, one undo step, on the
    // worker (undomanagerimportentries.cpp). True when the import was pushed; false for no
    // table, a table without columns, one that the pre-import check refuses, or a failed write.
    // QML passes the dialog's model, which implements the table interface.
    Q_INVOKABLE bool importSourcesFromCSV(QObject *model);
    bool importSourcesFromTable(CsvImportTable *table);

public slots:
    void undo();
    void redo();

signals:
    void canUndoChanged();
    void canRedoChanged();
    void undoTextChanged();
    void redoTextChanged();
    void countChanged();
    void indexChanged();
    // An edit, undo or redo failed and was rolled back; message says so in plain words.
    // Emitted from the thread that ran the step (queued to the interface).
    void editFailed(int reason, const QString &message);

protected:
    enum class EntryMode {
        // On the worker thread while the caller waits; busy meanwhile.
        Async,
        // On the calling thread, ending like an asynchronous edit.
        Direct,
        // On the calling thread, with no signals of the manager's own.
        Sync,
    };
    using CommandBuilder = std::function<FileManipulationCommand *()>;

    // An edit entry: builds its command (in the entry's thread) and applies enqueue-or-push.
    // Asked while another edit runs, the entry is queued (copied) and runs after it; false
    // only when it was refused (an asynchronous entry off the manager's thread).
    bool runCommandEntry(EntryMode mode, const CommandBuilder &build);
    // The same for bodies that do more than build one command (macros, lookups first).
    bool runEntry(EntryMode mode, const std::function<void()> &body);

    // Drops null and invalid commands, queues while a macro is open, else pushes (which
    // runs the command's redo now). True when the command was queued or pushed.
    bool enqueueOrPush(FileManipulationCommand *command);

    BZXFile *file() const { return m_file; }
    bool isMacroOpen() const { return m_macroOpen; }
    QThreadPool *workerPool() const { return m_workerPool; }
    // Called on the caller's thread once a worker has been started, before the wait.
    virtual void workerStarted() {}

private:
    struct StackState {
        bool canUndo = false;
        bool canRedo = false;
        QString undoText;
        QString redoText;
        int count = 0;
        int index = 0;
    };

    enum class Direction { Undo, Redo };

    bool refuseWhileReadOnly(const char *function);
    struct QueuedEntry {
        EntryMode mode;
        std::function<void()> body;
    };
    // The worker's state of one asynchronous entry, shared with whoever waits for it.
    struct WorkerRun {
        QAtomicInt finished = 0;
    };

    bool isRunning() const;
    bool mustQueue() const;
    bool refuseFromOtherThread(const char *function) const;
    void runQueued();
    void runOne(const QueuedEntry &entry);
    void runBody(const std::function<void()> &body);
    void runAsync(const std::function<void()> &body);
    void waitFor(const std::shared_ptr<WorkerRun> &run);
    void wakeWaits();
    static FailureReason reasonFor(int code);
    static QString missingRecordMessage(int kind);
    // missingRecord: the RecordReference kind that the step found gone; -1 for none.
    void reportFailure(int code, const char *function, const QString &what, int missingRecord = -1);
    void reportStepFailure(const UndoStepTransaction &transaction, const char *function, const QString &what);
    void beginBusy();
    void endBusy();
    bool pushNow(FileManipulationCommand *command);
    bool pushPendingAsMacro();
    void step(Direction direction);
    StackState stackState() const;
    void discardPending();
    void holdStep() const;

    // The nested loops waiting for a worker, innermost last; a worker's end wakes them all
    // and each checks its own worker again.
    QList<QEventLoop *> m_waitLoops;
    QUndoStack *m_stack = nullptr;
    BZXFile *m_file = nullptr;
    QThreadPool *m_workerPool = nullptr;
    QList<FileManipulationCommand *> m_pending;
    QString m_macroText;
    bool m_macroOpen = false;
    QAtomicInt m_busy = 0;
    // While busy the stack belongs to the worker: property reads answer from this copy.
    StackState m_stateBeforeBusy;
    bool m_clearWhenIdle = false;
    QAtomicPointer<QThread> m_workerThread = nullptr;
    // Entries asked while another ran, in the order asked; GUI thread only.
    QList<QueuedEntry> m_queue;
    std::shared_ptr<WorkerRun> m_currentRun;
    int m_directDepth = 0;
    QAtomicInt m_committedSteps = 0;
    QAtomicInt m_failedSteps = 0;
    QAtomicInt m_lastFailure = Other;
    std::function<void()> m_stepHold;
};
