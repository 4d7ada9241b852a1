#pragma once

#include <QDeadlineTimer>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QLocalSocket>
#include <QString>

// The test's end of the automation socket: one request at a time, each answered by one
// line. A transport failure answers as a failed request does, with "ok" false and the error.
//
// Every request carries an id, which its reply echoes; a reply is taken only for the request
// it answers. A request given up on (its time ran out) may still be answered later: that
// reply is dropped, never read as the reply to a later request.
//
// A request's time limit is the limit of the step it belongs to. A step that polls (waitFor,
// waitUntilGone) waits for each reply as long as the step has left, so a program that is
// only slow, even still for a while, makes the step slower, never wrong; a hung program
// still fails the step once its limit has passed.
class AutomationClient
{
public:
    // What a lone request may take: long beside anything a busy machine makes the program
    // take, short enough that a hung program fails the test well within its own limit.
    static constexpr int requestTimeoutMs = 60000;

    // Keeps trying until the program listens or the time is up.
    bool connectTo(const QString &socketPath, int timeoutMs);
    bool isConnected() const { return m_socket.state() == QLocalSocket::ConnectedState; }
    void disconnect();

    QJsonObject request(const QJsonObject &request, int timeoutMs = requestTimeoutMs);
    // Within a step: waits as long as the step has left, and at least a moment, so that the
    // step's last look at the program is a real one.
    QJsonObject request(const QJsonObject &request, const QDeadlineTimer &step);

    // The items a "find" request names (object name, shown text, class...).
    QJsonArray find(const QJsonObject &query, const QDeadlineTimer &step = QDeadlineTimer(requestTimeoutMs));
    // Asks until an item fits the query and is settled, as a user sees it before acting on
    // it, or the time is up: the first such item, or an empty object. Settled: shown, made
    // completely, sized, not moving (no fade, no animation on it or what holds it), its
    // window on the screen; and in the same place on two looks with a frame of the window
    // handed to the screen between them. Asking is all it does: no wait is longer than the
    // program's own doing.
    QJsonObject waitFor(const QJsonObject &query, int timeoutMs);
    // The same for an item already found: its description once it is settled, else empty.
    QJsonObject waitUntilSettled(int handle, int timeoutMs);
    bool waitUntilGone(const QJsonObject &query, int timeoutMs);

    // Why the last waitFor or waitUntilSettled that came back empty did so: what the
    // program last showed of the item, or that it did not answer. Empty after a success.
    QString lastWaitProblem() const { return m_waitProblem; }

private:
    // Tracks items across looks: whether a look finds one settled where the look before
    // found it, with a frame handed to the screen between the two.
    class SettleWatch
    {
    public:
        bool isSettled(const QJsonObject &item);
        // What this look found, for the next.
        void remember(const QJsonArray &items);
        QString describeLast() const;

    private:
        QHash<int, QJsonObject> m_lastLook;
        QJsonObject m_last;
    };

    QJsonObject request(const QJsonObject &request, const QDeadlineTimer &deadline, bool inStep);
    // Asks (a find or an item request) until an item of the reply is settled.
    QJsonObject waitUntilSettled(const QJsonObject &ask, int timeoutMs);
    QJsonObject readReply(qint64 id, const QString &command, const QDeadlineTimer &deadline);

    QLocalSocket m_socket;
    QByteArray m_buffer;
    qint64 m_nextId = 1;
    // The requests given up on, by id: their replies, should they come, are dropped.
    QHash<qint64, QString> m_abandoned;
    QString m_waitProblem;
};
