#include "qmlwarninglog.h"

#include <QMutex>
#include <QMutexLocker>

namespace {

QMutex recordMutex;
QmlWarningLog *recorder = nullptr;
QStringList recorded;
QtMessageHandler forwardTo = nullptr;

// A warning a QML document raised names the document first.
bool isDocumentWarning(QtMsgType type, const QString &message)
{
    return type == QtWarningMsg
            && (message.startsWith(QLatin1String("qrc:")) || message.startsWith(QLatin1String("file:")));
}

void record(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    QtMessageHandler next = nullptr;
    {
        QMutexLocker lock(&recordMutex);
        if (recorder && isDocumentWarning(type, message))
            recorded.append(message);
        next = forwardTo;
    }
    if (next)
        next(type, context, message);
}

} // namespace

QmlWarningLog::QmlWarningLog(QObject *parent)
    : QObject(parent)
{
    QMutexLocker lock(&recordMutex);
    recorder = this;
}

QmlWarningLog::~QmlWarningLog()
{
    QMutexLocker lock(&recordMutex);
    recorder = nullptr;
    recorded.clear();
}

void QmlWarningLog::clear()
{
    listen();
    QMutexLocker lock(&recordMutex);
    recorded.clear();
}

QStringList QmlWarningLog::messages() const
{
    QMutexLocker lock(&recordMutex);
    return recorded;
}

// The test library puts its own handler back between runs: take the current one again,
// unless it is this one.
void QmlWarningLog::listen()
{
    const QtMessageHandler current = qInstallMessageHandler(record);
    if (current != record) {
        QMutexLocker lock(&recordMutex);
        forwardTo = current;
    }
}
