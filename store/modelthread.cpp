#include "modelthread.h"

#include "writeturn.h"

#include <QMetaObject>
#include <QObject>
#include <QThread>

bool ModelThread::patch(QObject *model, const std::function<void()> &change)
{
    if (!model || !change)
        return false;
    QThread *owner = model->thread();
    if (QThread::currentThread() == owner) {
        change();
        return true;
    }
    // A thread that no longer runs would never pick the patch up, and the caller would
    // wait for ever.
    if (!owner || !owner->isRunning())
        return false;
    if (!WriteTurn::isHeldByCallingThread())
        return QMetaObject::invokeMethod(model, change, Qt::BlockingQueuedConnection);
    // This thread holds the file's write lock while the model's thread applies the patch:
    // a write asked for there must not wait for this thread's turn.
    return QMetaObject::invokeMethod(
            model,
            [&change] {
                const WriteTurn::ServingWriter serving;
                change();
            },
            Qt::BlockingQueuedConnection);
}
