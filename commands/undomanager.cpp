#include "undomanager.h"

#include "bzxfile.h"
#include "filemanipulationcommand.h"
#include "idmanager.h"
#include "nestedwait.h"
#include "recordreference.h"
#include "statementfailures.h"
#include "undostep.h"
#include "undosteptransaction.h"

#include <QCoreApplication>
#include <QThread>
#include <QThreadPool>
#include <QUndoStack>
#include <QtDebug>

#include <memory>
#include <utility>

UndoManager::UndoManager(BZXFile *file, QObject *parent)
    : QObject(parent)
    , m_stack(new QUndoStack(this))
    , m_file(file)
    , m_workerPool(new QThreadPool(this))
{
    m_workerPool->setMaxThreadCount(1);
    // The stack changes on the worker thread too; these arrive on the manager's thread.
    connect(m_stack, &QUndoStack::canUndoChanged, this, &UndoManager::canUndoChanged);
    connect(m_stack, &QUndoStack::canRedoChanged, this, &UndoManager::canRedoChanged);
    connect(m_stack, &QUndoStack::indexChanged, this, &UndoManager::countChanged);
    connect(m_stack, &QUndoStack::indexChanged, this, &UndoManager::indexChanged);
    // Without these the texts shown next to the undo and redo actions would keep the
    // values of the first read.
    connect(m_stack, &QUndoStack::undoTextChanged, this, &UndoManager::undoTextChanged);
    connect(m_stack, &QUndoStack::redoTextChanged, this, &UndoManager::redoTextChanged);
    if (m_file) {
        connect(m_file, &BZXFile::isOpenedChanged, this, &UndoManager::clearStack);
        m_file->setEditFinisher(this, [this] { finishEdits(); });
    }
}

UndoManager::~UndoManager()
{
    if (m_file)
        m_file->setEditFinisher(this, {});
    m_workerPool->waitForDone();
    discardPending();
}

bool UndoManager::canUndo() const
{
    return isBusy() ? false : m_stack->canUndo();
}

bool UndoManager::canRedo() const
{
    return isBusy() ? false : m_stack->canRedo();
}

QString UndoManager::undoText() const
{
    return isBusy() ? m_stateBeforeBusy.undoText : m_stack->undoText();
}

QString UndoManager::redoText() const
{
    return isBusy() ? m_stateBeforeBusy.redoText : m_stack->redoText();
}

int UndoManager::count() const
{
    return isBusy() ? m_stateBeforeBusy.count : m_stack->count();
}

int UndoManager::index() const
{
    return isBusy() ? m_stateBeforeBusy.index : m_stack->index();
}

bool UndoManager::pushCommand(FileManipulationCommand *command)
{
    if (refuseWhileReadOnly(Q_FUNC_INFO)) {
        delete command;
        return false;
    }
    // The running edit itself pushes while busy; anyone else waits behind it.
    if (refuseFromOtherThread(Q_FUNC_INFO)) {
        delete command;
        return false;
    }
    if (mustQueue()) {
        qDebug().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "queued behind the edit in progress";
        m_queue.append({EntryMode::Sync, [this, command] { enqueueOrPush(command); }});
        return true;
    }
    return enqueueOrPush(command);
}

void UndoManager::beginMacro(const QString &text)
{
    m_macroText = text;
    m_macroOpen = true;
}

void UndoManager::endMacro()
{
    m_macroOpen = false;
    if (m_pending.isEmpty()) {
        qDebug().noquote() << "No pending commands. Ignoring macro:" << m_macroText;
        return;
    }
    pushPendingAsMacro();
}

void UndoManager::clearStack()
{
    if (isBusy()) {
        // The worker owns the stack until it ends; the clear follows right after.
        m_clearWhenIdle = true;
        return;
    }
    m_clearWhenIdle = false;
    discardPending();
    m_stack->clear();
}

void UndoManager::undo()
{
    if (isBusy() || !m_stack->canUndo())
        return;
    runEntry(EntryMode::Async, [this] {
        if (m_stack->canUndo())
            step(Direction::Undo);
    });
}

void UndoManager::redo()
{
    if (isBusy() || !m_stack->canRedo())
        return;
    runEntry(EntryMode::Async, [this] {
        if (m_stack->canRedo())
            step(Direction::Redo);
    });
}

bool UndoManager::runCommandEntry(EntryMode mode, const CommandBuilder &build)
{
    // Copied: a queued entry outlives its caller's frame.
    return runEntry(mode, [this, build] { enqueueOrPush(build()); });
}

bool UndoManager::runEntry(EntryMode mode, const std::function<void()> &body)
{
    if (refuseWhileReadOnly(Q_FUNC_INFO))
        return false;
    if (mode == EntryMode::Async && QThread::currentThread() != thread()) {
        // The wait loop belongs to the manager's thread and cannot run anywhere else.
        qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "refused: not on the manager's thread";
        return false;
    }
    if (QThread::currentThread() == m_workerThread.loadAcquire()
        || (QThread::currentThread() == thread() && m_directDepth > 0)) {
        // A running edit that asks for another: it becomes part of the running one.
        UndoStepTransaction::EntryScope scope;
        body();
        return true;
    }
    if (refuseFromOtherThread(Q_FUNC_INFO))
        return false;
    if (mustQueue()) {
        // QML input is processed during the nested wait; the edit asked for there runs once
        // the one in progress (and those asked before it) have ended.
        qDebug().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "queued behind the edit in progress";
        m_queue.append({mode, body});
        return true;
    }
    runOne({mode, body});
    runQueued();
    return true;
}

bool UndoManager::hasEditsInProgress() const
{
    return isRunning() || !m_queue.isEmpty();
}

bool UndoManager::refuseFromOtherThread(const char *function) const
{
    // Only the manager's thread can wait in line; a thread of its own would run its edit
    // alongside the one in progress, on another connection.
    if (QThread::currentThread() == thread() || QThread::currentThread() == m_workerThread.loadAcquire()
        || !isBusy())
        return false;
    qWarning().noquote() << QString::fromUtf8(function) << "refused: another edit is in progress";
    return true;
}

bool UndoManager::refuseWhileReadOnly(const char *function)
{
    // Nothing may pretend to save into a project that can only be read: an edit that an
    // enabled control still asks for is refused, and the user hears why.
    if (!m_file || !m_file->isReadOnly())
        return false;
    qWarning().noquote() << QString::fromUtf8(function) << "refused: the project is open read-only";
    emit editFailed(ReadOnly, tr("The change could not be saved because the project is open read-only. %1")
                                      .arg(m_file->readOnlyReason()));
    return true;
}

bool UndoManager::mustQueue() const
{
    // Only the manager's thread waits for edits (and takes input meanwhile); the running
    // edit's own calls, on the worker or within a body run on this thread, are part of it.
    return QThread::currentThread() == thread() && m_directDepth == 0 && hasEditsInProgress();
}

bool UndoManager::isRunning() const
{
    return m_directDepth > 0 || (m_currentRun && !m_currentRun->finished.loadAcquire());
}

void UndoManager::finishEdits()
{
    if (QThread::currentThread() != thread() || !hasEditsInProgress())
        return;
    if (m_directDepth > 0) {
        // Called from inside an edit that runs on this thread: it ends when the caller returns.
        return;
    }
    if (m_currentRun)
        waitFor(m_currentRun);
    runQueued();
    // The steps' announcements were queued to this thread by the worker.
    QCoreApplication::processEvents();
    endBusy();
}

void UndoManager::runQueued()
{
    while (!m_queue.isEmpty() && !isRunning())
        runOne(m_queue.takeFirst());
}

void UndoManager::runOne(const QueuedEntry &entry)
{
    switch (entry.mode) {
    case EntryMode::Async:
        runAsync(entry.body);
        break;
    case EntryMode::Direct: {
        ++m_directDepth;
        runBody(entry.body);
        --m_directDepth;
        emit canUndoChanged();
        emit canRedoChanged();
        break;
    }
    case EntryMode::Sync: {
        ++m_directDepth;
        runBody(entry.body);
        --m_directDepth;
        break;
    }
    }
}

void UndoManager::runBody(const std::function<void()> &body)
{
    UndoStepTransaction::EntryScope scope;
    const int committedBefore = m_committedSteps.loadAcquire();
    const int failedBefore = m_failedSteps.loadAcquire();
    const IdManager::Counters idsBefore = IdManager::instance().counters();
    body();
    // An edit that wrote nothing because the file was locked or full gives back the ids it
    // drew, so that asking for it again (once the file is free) gives exactly what it would
    // have given the first time. After any other failure (an id found taken) they stay drawn.
    if (m_failedSteps.loadAcquire() != failedBefore && m_committedSteps.loadAcquire() == committedBefore
        && (m_lastFailure.loadAcquire() == Locked || m_lastFailure.loadAcquire() == DiskFull))
        IdManager::instance().giveBack(idsBefore, IdManager::instance().counters());
}

void UndoManager::runAsync(const std::function<void()> &body)
{
    beginBusy();
    auto run = std::make_shared<WorkerRun>();
    m_currentRun = run;
    // The body is only referenced: the caller's frame outlives the worker, since this
    // function does not return before the worker has finished.
    m_workerPool->start([this, &body, run] {
        m_workerThread.storeRelease(QThread::currentThread());
        runBody(body);
        m_workerThread.storeRelease(nullptr);
        run->finished.storeRelease(1);
        // Queued, so the wake-up reaches the loops only while they run: a worker that ends
        // before the wait starts cannot leave the wait without its wake-up. A wake-up that
        // arrives after a later wait has started is harmless, each loop checks its flag.
        QMetaObject::invokeMethod(this, &UndoManager::wakeWaits, Qt::QueuedConnection);
    });
    workerStarted();
    waitFor(run);
    if (m_currentRun == run)
        m_currentRun.reset();
    endBusy();
}

void UndoManager::waitFor(const std::shared_ptr<WorkerRun> &run)
{
    while (!run->finished.loadAcquire()) {
        QEventLoop loop;
        m_waitLoops.append(&loop);
        if (!run->finished.loadAcquire())
            NestedWait::run(loop);
        m_waitLoops.removeOne(&loop);
    }
}

void UndoManager::wakeWaits()
{
    for (QEventLoop *loop : qAsConst(m_waitLoops))
        loop->quit();
}

void UndoManager::beginBusy()
{
    m_stateBeforeBusy = stackState();
    m_busy.storeRelease(1);
    emit canUndoChanged();
    emit canRedoChanged();
}

void UndoManager::endBusy()
{
    if (!m_busy.loadAcquire())
        return;
    m_busy.storeRelease(0);
    if (m_clearWhenIdle)
        clearStack();
    const StackState now = stackState();
    emit canUndoChanged();
    emit canRedoChanged();
    // The stack's own signals came while the reads still answered from the copy.
    if (now.undoText != m_stateBeforeBusy.undoText)
        emit undoTextChanged();
    if (now.redoText != m_stateBeforeBusy.redoText)
        emit redoTextChanged();
    if (now.count != m_stateBeforeBusy.count)
        emit countChanged();
    if (now.index != m_stateBeforeBusy.index)
        emit indexChanged();
}

bool UndoManager::enqueueOrPush(FileManipulationCommand *command)
{
    if (!command)
        return false;
    if (!command->isValid()) {
        const int missing = command->missingRecord();
        delete command;
        // Built from a read that failed, the command may only seem to have nothing to do.
        int code = 0;
        if (UndoStepTransaction::EntryScope::statementsFailed(&code))
            reportFailure(code, Q_FUNC_INFO, QStringLiteral("a read failed; the edit was dropped"));
        else if (missing >= 0)
            reportFailure(0, Q_FUNC_INFO,
                          QStringLiteral("a record it refers to is gone (kind %1); the edit was dropped").arg(missing),
                          missing);
        return false;
    }
    if (m_macroOpen) {
        m_pending.append(command);
        return true;
    }
    return pushNow(command);
}

bool UndoManager::pushNow(FileManipulationCommand *command)
{
    UndoStepTransaction transaction;
    if (!transaction.isOpen()) {
        reportFailure(transaction.failureCode(), Q_FUNC_INFO, QStringLiteral("no transaction on the project; edit dropped"));
        delete command;
        return false;
    }
    holdStep();
    // Run before the stack hears of it: a push drops the redo history, which a failed
    // edit must leave as it was.
    command->redo();
    if (transaction.commit()) {
        m_stack->push(new UndoStep({command}, command->text()));
        m_committedSteps.fetchAndAddOrdered(1);
        return true;
    }
    // The store has patched the shared models along with the file; undoing inside the
    // doomed transaction puts them back before the file is rolled back.
    command->undo();
    transaction.rollback();
    delete command;
    reportStepFailure(transaction, Q_FUNC_INFO, QStringLiteral("the edit was rolled back"));
    return false;
}

bool UndoManager::pushPendingAsMacro()
{
    const QList<FileManipulationCommand *> pending = std::exchange(m_pending, {});
    UndoStepTransaction transaction;
    if (!transaction.isOpen()) {
        reportFailure(transaction.failureCode(), Q_FUNC_INFO,
                      QStringLiteral("no transaction on the project; macro dropped: ") + m_macroText);
        qDeleteAll(pending);
        return false;
    }
    holdStep();
    // As for a single command, the stack gets the macro only once it has succeeded.
    QList<QUndoCommand *> commands;
    for (FileManipulationCommand *command : pending) {
        command->redo();
        commands.append(command);
    }
    if (transaction.commit()) {
        m_stack->push(new UndoStep(commands, m_macroText));
        m_committedSteps.fetchAndAddOrdered(1);
        return true;
    }
    for (int i = pending.size() - 1; i >= 0; --i)
        pending.at(i)->undo();
    transaction.rollback();
    qDeleteAll(pending);
    reportStepFailure(transaction, Q_FUNC_INFO, QStringLiteral("the macro was rolled back: ") + m_macroText);
    return false;
}

void UndoManager::step(Direction direction)
{
    UndoStepTransaction transaction;
    if (!transaction.isOpen()) {
        reportFailure(transaction.failureCode(), Q_FUNC_INFO, QStringLiteral("no transaction on the project; step not run"));
        return;
    }
    holdStep();
    if (direction == Direction::Undo)
        m_stack->undo();
    else
        m_stack->redo();
    if (transaction.commit()) {
        m_committedSteps.fetchAndAddOrdered(1);
        return;
    }
    // Running the step the other way inside the doomed transaction puts the shared models
    // and the stack's index back; the rollback then restores the file.
    if (direction == Direction::Undo)
        m_stack->redo();
    else
        m_stack->undo();
    transaction.rollback();
    reportStepFailure(transaction, Q_FUNC_INFO,
                      direction == Direction::Undo ? QStringLiteral("undo failed and was rolled back")
                                                   : QStringLiteral("redo failed and was rolled back"));
}

UndoManager::FailureReason UndoManager::reasonFor(int code)
{
    switch (code) {
    case StatementFailures::Full:
        return DiskFull;
    case StatementFailures::ReadOnly:
    case StatementFailures::CannotOpen:
        return ReadOnly;
    case StatementFailures::Busy:
    case StatementFailures::Locked:
        return Locked;
    default:
        return Other;
    }
}

QString UndoManager::missingRecordMessage(int kind)
{
    switch (kind) {
    case RecordReference::Zelbi:
        return tr("The change could not be saved because its zelbi has been deleted.");
    case RecordReference::Source:
        return tr("The change could not be saved because its source has been deleted.");
    case RecordReference::Question:
        return tr("The change could not be saved because its question has been deleted.");
    case RecordReference::Answer:
        return tr("The change could not be saved because its answer has been deleted.");
    case RecordReference::Memo:
        return tr("The change could not be saved because the memo has been deleted.");
    case RecordReference::MetadataKey:
        return tr("The change could not be saved because its property has been deleted.");
    case RecordReference::MetadataValue:
        return tr("The change could not be saved because its property value has been deleted.");
    case RecordReference::Metadata:
        return tr("The change could not be saved because the source no longer has that property value.");
    case RecordReference::Group:
        return tr("The change could not be saved because its group has been deleted.");
    }
    return tr("The change could not be saved because something it refers to has been deleted.");
}

void UndoManager::reportStepFailure(const UndoStepTransaction &transaction, const char *function, const QString &what)
{
    const int missing = transaction.missingRecord();
    if (missing < 0) {
        reportFailure(transaction.failureCode(), function, QStringLiteral("a write failed; ") + what);
        return;
    }
    // The edit was asked for while another ran, and that one deleted what it refers to.
    reportFailure(transaction.failureCode(), function,
                  QStringLiteral("a record it refers to is gone (kind %1); ").arg(missing) + what, missing);
}

void UndoManager::reportFailure(int code, const char *function, const QString &what, int missingRecord)
{
    // A step can fail with no statement failing (a write refused by the store, a record
    // found gone): no SQLite result is known then, and none is claimed.
    if (code != 0)
        qWarning().noquote() << QString::fromUtf8(function) << what << "(SQLite result" << code << ")";
    else
        qWarning().noquote() << QString::fromUtf8(function) << what;
    const FailureReason reason = missingRecord >= 0 ? Missing : reasonFor(code);
    m_failedSteps.fetchAndAddOrdered(1);
    m_lastFailure.storeRelease(reason);
    // Without a project there was nothing to save; the interface has nothing to tell.
    if (!m_file || !m_file->isOpened())
        return;
    QString message;
    switch (reason) {
    case DiskFull:
        message = tr("The change could not be saved because the disk is full. Free some space and try again.");
        break;
    case ReadOnly:
        message = tr("The change could not be saved because the project file cannot be written to.");
        break;
    case Locked:
        message = tr("The change could not be saved because another program is using the project file. "
                     "Try again once it is done.");
        break;
    case Other:
        message = tr("The change could not be saved to the project file.");
        break;
    case Missing:
        message = missingRecordMessage(missingRecord);
        break;
    }
    emit editFailed(reason, message);
}

UndoManager::StackState UndoManager::stackState() const
{
    StackState state;
    state.canUndo = m_stack->canUndo();
    state.canRedo = m_stack->canRedo();
    state.undoText = m_stack->undoText();
    state.redoText = m_stack->redoText();
    state.count = m_stack->count();
    state.index = m_stack->index();
    return state;
}

void UndoManager::setStepHold(std::function<void()> hold)
{
    m_stepHold = std::move(hold);
}

void UndoManager::holdStep() const
{
    if (m_stepHold && QThread::currentThread() != thread())
        m_stepHold();
}

void UndoManager::discardPending()
{
    qDeleteAll(m_pending);
    m_pending.clear();
}
