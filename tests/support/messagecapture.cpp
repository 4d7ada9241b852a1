#include "messagecapture.h"

#include <QMutex>

namespace {
QMutex captureMutex;
QList<QPair<QString, QString>> captured;

void captureHandler(QtMsgType, const QMessageLogContext &context, const QString &message)
{
    QMutexLocker locker(&captureMutex);
    captured.append({QString::fromUtf8(context.category ? context.category : "default"), message});
}
} // namespace

MessageCapture::MessageCapture()
{
    {
        QMutexLocker locker(&captureMutex);
        captured.clear();
    }
    m_previous = qInstallMessageHandler(captureHandler);
}

MessageCapture::~MessageCapture()
{
    qInstallMessageHandler(m_previous);
}

QStringList MessageCapture::messages() const
{
    QMutexLocker locker(&captureMutex);
    QStringList result;
    for (const auto &entry : captured)
        result << entry.second;
    return result;
}

QStringList MessageCapture::messages(const char *category) const
{
    QMutexLocker locker(&captureMutex);
    QStringList result;
    const QString wanted = QString::fromUtf8(category);
    for (const auto &entry : captured) {
        if (entry.first == wanted)
            result << entry.second;
    }
    return result;
}

bool MessageCapture::contains(const QString &fragment) const
{
    const QStringList all = messages();
    for (const QString &message : all) {
        if (message.contains(fragment))
            return true;
    }
    return false;
}
