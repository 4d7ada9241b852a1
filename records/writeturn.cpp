#include "writeturn.h"

#include "nestedwait.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QList>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>
#include <QtDebug>

#include <utility>

namespace {

struct WhenFree {
    QPointer<QObject> context;
    std::function<void()> call;
};

struct State {
    QMutex mutex;
    QWaitCondition modelsThreadDone;
    std::function<bool(const QSqlDatabase &)> needsTurn;
    int workerWaitLimitMs = 5000;
    // Turns held by threads other than the models' thread.
    int workers = 0;
    // Turns held by the models' thread (one at a time; a count keeps release simple).
    int modelsThreadHolding = 0;
    // Models' thread only, so read and written without the mutex.
    int servingDepth = 0;
    QList<QEventLoop *> waitingLoops;
    QList<WhenFree> whenFree;
};

State &state()
{
    static State instance;
    return instance;
}

// A thread's outermost write holds the turn; writes nested in it share it.
thread_local bool heldHere = false;

QThread *modelsThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return app ? app->thread() : nullptr;
}

bool needsTurn(const QSqlDatabase &db)
{
    QMutexLocker locker(&state().mutex);
    return state().needsTurn && state().needsTurn(db);
}

// On the models' thread, queued there by the last worker to give its turn back.
void wakeModelsThread()
{
    State &s = state();
    QList<WhenFree> due;
    {
        QMutexLocker locker(&s.mutex);
        if (s.workers == 0)
            due = std::exchange(s.whenFree, {});
    }
    for (QEventLoop *loop : qAsConst(s.waitingLoops))
        loop->quit();
    for (const WhenFree &entry : qAsConst(due)) {
        if (entry.context)
            entry.call();
    }
}

void postWake()
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(app, &wakeModelsThread, Qt::QueuedConnection);
}

} // namespace

WriteTurn::WriteTurn(const QSqlDatabase &db)
{
    if (heldHere || !needsTurn(db))
        return;
    QThread *models = modelsThread();
    if (!models)
        return;
    State &s = state();
    QMutexLocker locker(&s.mutex);
    if (QThread::currentThread() == models) {
        if (s.workers > 0 && s.servingDepth > 0) {
            // The writer that holds the lock waits for the patch this write is part of.
            qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO)
                                 << "a write asked for while a change is applied goes ahead without waiting its turn";
        }
        while (s.workers > 0 && s.servingDepth == 0) {
            locker.unlock();
            QEventLoop loop;
            s.waitingLoops.append(&loop);
            // The wake-up is queued, so one sent before exec() still reaches this loop.
            // Input waits: a click handled here would run in the middle of this write.
            NestedWait::run(loop, QEventLoop::ExcludeUserInputEvents);
            s.waitingLoops.removeOne(&loop);
            locker.relock();
        }
        ++s.modelsThreadHolding;
        m_holder = Holder::ModelsThread;
    } else {
        const QDeadlineTimer deadline(s.workerWaitLimitMs);
        while (s.modelsThreadHolding > 0) {
            if (!s.modelsThreadDone.wait(&s.mutex, deadline)) {
                // SQLite's own busy wait decides from here.
                qWarning().noquote() << QString::fromUtf8(Q_FUNC_INFO)
                                     << "the models' thread kept its turn past the limit; the write is tried anyway";
                break;
            }
        }
        ++s.workers;
        m_holder = Holder::Worker;
    }
    heldHere = true;
}

WriteTurn::~WriteTurn()
{
    release();
}

void WriteTurn::release()
{
    if (m_holder == Holder::None)
        return;
    heldHere = false;
    State &s = state();
    QMutexLocker locker(&s.mutex);
    if (m_holder == Holder::ModelsThread) {
        if (--s.modelsThreadHolding == 0)
            s.modelsThreadDone.wakeAll();
    } else if (--s.workers == 0) {
        postWake();
    }
    m_holder = Holder::None;
}

bool WriteTurn::isFree(const QSqlDatabase &db)
{
    if (heldHere || !needsTurn(db))
        return true;
    State &s = state();
    QMutexLocker locker(&s.mutex);
    return QThread::currentThread() == modelsThread() ? s.workers == 0 : s.modelsThreadHolding == 0;
}

void WriteTurn::callWhenFree(QObject *context, std::function<void()> f)
{
    State &s = state();
    QMutexLocker locker(&s.mutex);
    s.whenFree.append({context, std::move(f)});
    if (s.workers == 0)
        postWake();
}

void WriteTurn::setGate(std::function<bool(const QSqlDatabase &)> gate)
{
    QMutexLocker locker(&state().mutex);
    state().needsTurn = std::move(gate);
}

void WriteTurn::setWorkerWaitLimit(int milliseconds)
{
    QMutexLocker locker(&state().mutex);
    state().workerWaitLimitMs = milliseconds;
}

bool WriteTurn::isHeldByCallingThread()
{
    return heldHere;
}

WriteTurn::ServingWriter::ServingWriter()
{
    ++state().servingDepth;
}

WriteTurn::ServingWriter::~ServingWriter()
{
    --state().servingDepth;
}
