#include "undomanager.h"

#include "bzxfile.h"
#include "filemanipulationcommand.h"
#include "undosteptransaction.h"

#include <QThread>
#include <QThreadPool>
#include <QUndoStack>
#include <QtDebug>

#include <memory>
#include <utility>

UndoManager::UndoManager(BZXFile *file, QObject *parent)
    : QObject(parent)
    , m_waitLoop(this)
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
    if (m_file)
        connect(m_file, &BZXFile::isOpenedChanged, this, &UndoManager::clearStack);
}

UndoManager::~UndoManager()
{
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
    // The worker itself may push while busy; anyone else would run a second edit
    // alongside the one in progress.
    if (isBusy() && QThread::currentThread() != m_workerThread.loadAcquire()) {
        qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "refused: another edit is in progress";
        delete command;
        return false;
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
    return runEntry(mode, [this, &build] { enqueueOrPush(build()); });
}

bool UndoManager::runEntry(EntryMode mode, const std::function<void()> &body)
{
    if (refuseWhileBusy(Q_FUNC_INFO) || refuseWhileReadOnly(Q_FUNC_INFO))
        return false;
    if (mode == EntryMode::Async && QThread::currentThread() != thread()) {
        // The wait loop belongs to the manager's thread and cannot run anywhere else.
        qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "refused: not on the manager's thread";
        return false;
    }
    switch (mode) {
    case EntryMode::Async:
        runAsync(body);
        break;
    case EntryMode::Direct:
        body();
        emit canUndoChanged();
        emit canRedoChanged();
        break;
    case EntryMode::Sync:
        body();
        break;
    }
    return true;
}

bool UndoManager::refuseWhileBusy(const char *function) const
{
    if (!isBusy())
        return false;
    // QML input is processed during the nested wait; a second edit started from there
    // would run alongside the first on another connection.
    qWarning().noquote() << QString::fromUtf8(function) << "refused: another edit is in progress";
    return true;
}

bool UndoManager::refuseWhileReadOnly(const char *function) const
{
    // Nothing may pretend to save into a project that can only be read.
    if (!m_file || !m_file->isReadOnly())
        return false;
    qWarning().noquote() << QString::fromUtf8(function) << "refused: the project is open read-only";
    return true;
}

void UndoManager::runAsync(const std::function<void()> &body)
{
    beginBusy();
    auto finished = std::make_shared<QAtomicInt>(0);
    QEventLoop *loop = &m_waitLoop;
    // The body is only referenced: the caller's frame outlives the worker, since this
    // function does not return before the worker has finished.
    m_workerPool->start([this, &body, finished, loop] {
        m_workerThread.storeRelease(QThread::currentThread());
        body();
        m_workerThread.storeRelease(nullptr);
        finished->storeRelease(1);
        // Queued, so the quit reaches the loop only while it runs: a worker that ends
        // before the wait starts cannot leave the wait without its wake-up. A quit that
        // arrives after a later wait has started is harmless, the flag is checked again.
        QMetaObject::invokeMethod(loop, "quit", Qt::QueuedConnection);
    });
    workerStarted();
    while (!finished->loadAcquire())
        m_waitLoop.exec();
    endBusy();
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
        delete command;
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
        qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "no transaction on the project; edit dropped";
        delete command;
        return false;
    }
    m_stack->push(command);
    if (transaction.commit())
        return true;
    // The store has patched the shared models along with the file; undoing inside the
    // doomed transaction puts them back before the file is rolled back.
    command->undo();
    transaction.rollback();
    // An obsolete command is deleted by the stack's undo without being run again.
    command->setObsolete(true);
    m_stack->undo();
    qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "a write failed; the edit was rolled back";
    return false;
}

bool UndoManager::pushPendingAsMacro()
{
    const QList<FileManipulationCommand *> pending = std::exchange(m_pending, {});
    UndoStepTransaction transaction;
    if (!transaction.isOpen()) {
        qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "no transaction on the project; macro dropped:"
                             << m_macroText;
        qDeleteAll(pending);
        return false;
    }
    m_stack->beginMacro(m_macroText);
    for (FileManipulationCommand *command : pending)
        m_stack->push(command);
    m_stack->endMacro();
    if (transaction.commit())
        return true;
    for (int i = pending.size() - 1; i >= 0; --i)
        pending.at(i)->undo();
    transaction.rollback();
    // The stack hands out its entries as const; the macro entry is the stack's own object
    // and is only flagged here so that the stack's undo deletes it without running it.
    const_cast<QUndoCommand *>(m_stack->command(m_stack->index() - 1))->setObsolete(true);
    m_stack->undo();
    qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "a write failed; the macro was rolled back:"
                         << m_macroText;
    return false;
}

void UndoManager::step(Direction direction)
{
    UndoStepTransaction transaction;
    if (!transaction.isOpen()) {
        qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO) << "no transaction on the project; step not run";
        return;
    }
    if (direction == Direction::Undo)
        m_stack->undo();
    else
        m_stack->redo();
    if (transaction.commit())
        return;
    // Running the step the other way inside the doomed transaction puts the shared models
    // and the stack's index back; the rollback then restores the file.
    if (direction == Direction::Undo)
        m_stack->redo();
    else
        m_stack->undo();
    transaction.rollback();
    qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO)
                         << (direction == Direction::Undo ? "undo" : "redo") << "failed and was rolled back";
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

void UndoManager::discardPending()
{
    qDeleteAll(m_pending);
    m_pending.clear();
}
