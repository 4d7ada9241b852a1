#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QString>

// The test's end of the automation socket: one request at a time, each answered by one
// line. A transport failure answers as a failed request does, with "ok" false and the error.
class AutomationClient
{
public:
    // Keeps trying until the program listens or the time is up.
    bool connectTo(const QString &socketPath, int timeoutMs);
    bool isConnected() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    void disconnect();

    QJsonObject request(const QJsonObject &request, int timeoutMs = 30000);

    // The items a "find" request names (object name, shown text, class...).
    QJsonArray find(const QJsonObject &query);
    // Asks until an item fits the query or the time is up: the first such item, or an empty
    // object. Asking is all it does: no wait is longer than the program's own doing.
    QJsonObject waitFor(const QJsonObject &query, int timeoutMs);
    bool waitUntilGone(const QJsonObject &query, int timeoutMs);

private:
    QLocalSocket m_socket;
    QByteArray m_buffer;
};
