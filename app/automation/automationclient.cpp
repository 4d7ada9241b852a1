#include "automationclient.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QThread>

namespace {
// Between two questions: short beside every time the program takes.
constexpr int pollMs = 10;
} // namespace

bool AutomationClient::connectTo(const QString &socketPath, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        m_socket.connectToServer(socketPath);
        if (m_socket.waitForConnected(qMax<qint64>(1, deadline.remainingTime())))
            return true;
        m_socket.abort();
        // The program is still starting; the socket appears once its window is loaded.
        QThread::msleep(50);
    }
    return false;
}

void AutomationClient::disconnect()
{
    m_socket.abort();
    m_buffer.clear();
}

QJsonObject AutomationClient::request(const QJsonObject &request, int timeoutMs)
{
    if (!isConnected())
        return {{"ok", false}, {"error", "not connected"}};
    m_socket.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
    const QDeadlineTimer deadline(timeoutMs);
    while (!m_buffer.contains('\n')) {
        if (!m_socket.bytesAvailable() && !m_socket.waitForReadyRead(qMax<qint64>(1, deadline.remainingTime()))) {
            if (deadline.hasExpired() || !isConnected())
                return {{"ok", false},
                        {"error", QStringLiteral("no reply to %1: %2")
                                          .arg(request.value("cmd").toString(), m_socket.errorString())}};
            continue;
        }
        m_buffer += m_socket.readAll();
    }
    const int end = m_buffer.indexOf('\n');
    const QByteArray line = m_buffer.left(end);
    m_buffer.remove(0, end + 1);
    return QJsonDocument::fromJson(line).object();
}

QJsonArray AutomationClient::find(const QJsonObject &query)
{
    QJsonObject full = query;
    full.insert("cmd", "find");
    return request(full).value("items").toArray();
}

QJsonObject AutomationClient::waitFor(const QJsonObject &query, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        const QJsonArray items = find(query);
        if (!items.isEmpty())
            return items.first().toObject();
        QThread::msleep(pollMs);
    } while (!deadline.hasExpired());
    return QJsonObject();
}

bool AutomationClient::waitUntilGone(const QJsonObject &query, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        if (find(query).isEmpty())
            return true;
        QThread::msleep(pollMs);
    } while (!deadline.hasExpired());
    return false;
}
