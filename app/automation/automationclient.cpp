/*
 * Sends newline-terminated compact JSON requests over a local socket and reads newline-separated
 * JSON replies, matching each reply to its request by a rising requestId. request() stamps the id
 * and writes the line, then readReply() gathers incoming bytes in m_buffer, splits them into lines
 * and returns the one whose id matches, dropping the rest. A request whose time runs out is
 * recorded in m_abandoned, so a reply that arrives later is logged as late. The waiting helpers
 * poll with request() under one deadline for the whole step: waitUntilSettled passes each reply's
 * items through a SettleWatch, which compares them with the previous poll, and waitUntilGone polls
 * until a find comes back empty.
 */
#include "automationclient.h"

#include <QDebug>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QThread>

#include <limits>

namespace {
// Between two questions: short beside every time the program takes.
constexpr int pollMs = 10;
// What a question asked at the very end of a step may still take.
constexpr int lastLookMs = 5000;
// Added to every request and echoed in its reply; readReply matches on it and nothing else.
constexpr const char *requestIdKey = "requestId";

// Shaped like a failed reply from the program, so callers read "ok" and "error" the same way for
// transport failures.
QJsonObject failure(const QString &error)
{
    return {{"ok", false}, {"error", error}};
}
} // namespace

// Retries until the deadline. Each attempt waits at most what remains; qMax keeps that wait at
// least 1 ms, which also turns the -1 that a never-expiring deadline reports (negative timeoutMs)
// into a short wait rather than an unbounded one.
bool AutomationClient::connectTo(const QString &socketPath, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        m_socket.connectToServer(socketPath);
        if (m_socket.waitForConnected(qMax<qint64>(1, deadline.remainingTime())))
            return true;
        // Returns the socket to the unconnected state so the next connectToServer starts over.
        m_socket.abort();
        // The program is still starting; the socket appears once its window is loaded.
        QThread::msleep(50);
    }
    return false;
}

// Drops half-read lines and late-reply bookkeeping from the old connection; m_nextId keeps
// counting, so ids stay distinct across reconnects.
void AutomationClient::disconnect()
{
    m_socket.abort();
    m_buffer.clear();
    m_abandoned.clear();
}

// A lone request gets exactly its own deadline, without the last-look minimum that step requests
// get.
QJsonObject AutomationClient::request(const QJsonObject &request, int timeoutMs)
{
    return this->request(request, QDeadlineTimer(timeoutMs), false);
}

QJsonObject AutomationClient::request(const QJsonObject &request, const QDeadlineTimer &step)
{
    return this->request(request, step, true);
}

// Fails at once without writing when the socket is not connected.
QJsonObject AutomationClient::request(const QJsonObject &request, const QDeadlineTimer &deadline, bool inStep)
{
    if (!isConnected())
        return failure(QStringLiteral("not connected"));
    // Ids start at 1 and only grow; they travel as JSON numbers (doubles), which are exact for
    // integers up to 2^53.
    const qint64 id = m_nextId++;
    QJsonObject identified = request;
    identified.insert(requestIdKey, double(id));
    m_socket.write(QJsonDocument(identified).toJson(QJsonDocument::Compact) + '\n');
    // Within a step, a deadline with less than lastLookMs left is replaced by lastLookMs from now:
    // with 1200 ms left, the reply may still take 5000 ms, so a poll made at the step's very end
    // gets an answer instead of failing at once. Outside a step the caller's deadline stands.
    const QDeadlineTimer limit = inStep && deadline.remainingTime() < lastLookMs ? QDeadlineTimer(lastLookMs) : deadline;
    // The command name is used only in error texts and in the abandoned map.
    return readReply(id, request.value("cmd").toString(), limit);
}

QJsonObject AutomationClient::readReply(qint64 id, const QString &command, const QDeadlineTimer &deadline)
{
    QElapsedTimer waited;
    waited.start();
    for (;;) {
        // A partial line stays in m_buffer until its newline arrives, and lines after the matching
        // one stay there for later calls.
        if (m_socket.bytesAvailable())
            m_buffer += m_socket.readAll();
        int end;
        while ((end = m_buffer.indexOf('\n')) >= 0) {
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 1);
            // A line that is not a JSON object parses to an empty object; it has no requestId and
            // so ends in the "no request waiting" log.
            const QJsonObject reply = QJsonDocument::fromJson(line).object();
            const QJsonValue repliedTo = reply.value(requestIdKey);
            if (repliedTo.isDouble() && qint64(repliedTo.toDouble()) == id)
                return reply;
            const QString late = m_abandoned.take(qint64(repliedTo.toDouble(-1)));
            if (!late.isNull())
                qInfo().noquote() << "Automation: dropped the late reply to request" << qint64(repliedTo.toDouble())
                                  << late << "given up on before";
            else
                qInfo().noquote() << "Automation: dropped a reply to no request waiting:" << QString::fromUtf8(line.left(200));
        }
        // Checked only after the buffer is drained, so a reply that arrived before the socket
        // closed is still returned.
        if (!isConnected())
            return failure(QStringLiteral("no reply to %1: %2").arg(command, m_socket.errorString()));
        // The id and command are kept so that a reply arriving during a later request is logged as
        // late, naming its command, and not as unexpected.
        if (deadline.hasExpired()) {
            m_abandoned.insert(id, command);
            return failure(QStringLiteral("no reply to %1 within %2 ms").arg(command).arg(waited.elapsed()));
        }
        // Waits up to the remaining time, clamped to at least 1 ms and to int range because
        // waitForReadyRead takes an int; a never-expiring deadline's -1 becomes a 1 ms wait and
        // the loop keeps polling.
        m_socket.waitForReadyRead(int(qBound<qint64>(1, deadline.remainingTime(), std::numeric_limits<int>::max())));
    }
}

// A failed reply has no "items", so it yields an empty array, the same as finding nothing.
QJsonArray AutomationClient::find(const QJsonObject &query, const QDeadlineTimer &step)
{
    QJsonObject full = query;
    full.insert("cmd", "find");
    return request(full, step).value("items").toArray();
}

// True only when this look and the look before (matched by handle) both report settled, the box
// (x, y, width, height, window) is unchanged, and "frames" grew, so that at least one frame
// reached the screen between them. An item absent from the previous look gets an empty before,
// whose settled is false, so a first sighting never counts. Example: before {settled, frames 40},
// now {settled, frames 41, same box} gives true; frames 40 again gives false.
bool AutomationClient::SettleWatch::isSettled(const QJsonObject &item)
{
    const int handle = item.value("handle").toInt();
    const QJsonObject before = m_lastLook.value(handle);
    m_last = item;
    const auto box = [](const QJsonObject &look) {
        return QJsonObject{{"x", look.value("x")}, {"y", look.value("y")}, {"width", look.value("width")},
                           {"height", look.value("height")}, {"window", look.value("window")}};
    };
    return item.value("settled").toBool() && before.value("settled").toBool() && box(item) == box(before)
            && item.value("frames").toDouble() > before.value("frames").toDouble();
}

void AutomationClient::SettleWatch::remember(const QJsonArray &items)
{
    // Only the look just before counts: an item that was away in between came back anew.
    m_lastLook.clear();
    for (const QJsonValue &item : items)
        m_lastLook.insert(item.toObject().value("handle").toInt(), item.toObject());
    // With nothing found, m_last is cleared so describeLast reports "nothing fits"; otherwise it
    // holds the last item isSettled was given.
    if (items.isEmpty())
        m_last = QJsonObject();
}

QString AutomationClient::SettleWatch::describeLast() const
{
    if (m_last.isEmpty())
        return QStringLiteral("nothing fits");
    // The program's own reason; when it gives none, the item satisfied it but not yet the two-look
    // rule above.
    QString state = m_last.value("unsettledBy").toString();
    if (state.isEmpty())
        state = QStringLiteral("not yet in the same place on two looks with a frame handed to the screen between them");
    return QStringLiteral("last seen at (%1, %2), %3 x %4: %5")
            .arg(m_last.value("x").toDouble())
            .arg(m_last.value("y").toDouble())
            .arg(m_last.value("width").toDouble())
            .arg(m_last.value("height").toDouble())
            .arg(state);
}

// Turns the query into a find that carries settle: true, then polls it.
QJsonObject AutomationClient::waitFor(const QJsonObject &query, int timeoutMs)
{
    QJsonObject full = query;
    full.insert("cmd", "find");
    full.insert("settle", true);
    return waitUntilSettled(full, timeoutMs);
}

QJsonObject AutomationClient::waitUntilSettled(int handle, int timeoutMs)
{
    return waitUntilSettled({{"cmd", "item"}, {"handle", handle}, {"settle", true}}, timeoutMs);
}

// One deadline covers every poll. Each request treats that deadline as its step, so a slow reply
// uses up the step but still gets the last-look minimum.
QJsonObject AutomationClient::waitUntilSettled(const QJsonObject &ask, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    SettleWatch watch;
    m_waitProblem.clear();
    // do/while makes at least one look even when timeoutMs is 0.
    do {
        const QJsonObject reply = request(ask, deadline);
        // A failed reply is recorded as the problem and polling goes on, unless the socket is gone
        // or the handle no longer names an item.
        if (!reply.value("ok").toBool()) {
            m_waitProblem = reply.value("error").toString();
            // An item once gone stays gone: its handle names nothing any more.
            if (!isConnected() || m_waitProblem == QLatin1String("the item is gone"))
                return QJsonObject();
        } else {
            // A find's items, or the one item asked about.
            const QJsonArray items = reply.contains("items") ? reply.value("items").toArray() : QJsonArray{reply.value("item")};
            for (const QJsonValue &item : items) {
                if (watch.isSettled(item.toObject()))
                    return item.toObject();
            }
            // Recorded after the check, so the next poll compares against this one.
            watch.remember(items);
            m_waitProblem = watch.describeLast();
        }
        QThread::msleep(pollMs);
    } while (!deadline.hasExpired());
    return QJsonObject();
}

// Only an ok reply with no items counts as gone; failed replies keep the poll going until the
// deadline or a lost connection.
bool AutomationClient::waitUntilGone(const QJsonObject &query, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    QJsonObject full = query;
    full.insert("cmd", "find");
    do {
        const QJsonObject reply = request(full, deadline);
        if (reply.value("ok").toBool() && reply.value("items").toArray().isEmpty())
            return true;
        if (!isConnected())
            return false;
        QThread::msleep(pollMs);
    } while (!deadline.hasExpired());
    return false;
}
