#include "modelthread.h"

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
    return QMetaObject::invokeMethod(model, change, Qt::BlockingQueuedConnection);
}
