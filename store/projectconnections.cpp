#include "projectconnections.h"

#include "recordconnection.h"
#include "recordstatements.h"
#include "statementfailures.h"
#include "writeturn.h"

#include <QElapsedTimer>
#include <QMutexLocker>
#include <QSqlDriver>
#include <QSqlError>
#include <QThread>
#include <QtDebug>

#include <sqlite3.h>

namespace {
const char connectionPrefix[] = "velkaro-project-";
QMutex installedMutex;
ProjectConnections *installed = nullptr;

// SQLite's own busy handler sleeps in growing steps of up to 100 ms, so a write that meets
// a model load holding its read lock for a few milliseconds waits far longer than that
// lock is held. Polling in short steps keeps the same overall timeout.
int pollWhileBusy(void *, int attempt)
{
    thread_local QElapsedTimer waiting;
    if (attempt == 0)
        waiting.start();
    if (waiting.elapsed() >= ProjectConnections::busyTimeoutMs) {
        // Whatever the statement was, a read as much as a write, it fails now; the thread's
        // edit step must not take the empty answer of a read for the file's content.
        StatementFailures::note(StatementFailures::Busy);
        return 0;
    }
    QThread::usleep(attempt < 20 ? 50 : 500);
    return 1;
}

void pollWhileBusy(QSqlDatabase &db)
{
    if (sqlite3 *connection = ProjectConnections::sqliteHandle(db))
        sqlite3_busy_handler(connection, pollWhileBusy, nullptr);
}
} // namespace

ProjectConnections::ProjectConnections(QObject *parent) : QObject(parent)
{
    QMutexLocker locker(&installedMutex);
    installed = this;
    RecordConnection::setProvider([this] { return connection(); });
    // Only the open project's connections: the files that exports and copies write are
    // written by one thread each.
    WriteTurn::setWorkerWaitLimit(busyTimeoutMs);
    WriteTurn::setGate([](const QSqlDatabase &db) {
        return db.connectionName().startsWith(QLatin1String(connectionPrefix)) && !inTransaction(db);
    });
}

ProjectConnections::~ProjectConnections()
{
    {
        QMutexLocker locker(&installedMutex);
        if (installed == this) {
            RecordConnection::setProvider({});
            WriteTurn::setGate({});
            installed = nullptr;
        }
    }
    close();
}

sqlite3 *ProjectConnections::sqliteHandle(const QSqlDatabase &db)
{
    if (!db.isValid() || !db.driver())
        return nullptr;
    const QVariant handle = db.driver()->handle();
    if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0)
        return *static_cast<sqlite3 *const *>(handle.constData());
    return nullptr;
}

bool ProjectConnections::inTransaction(const QSqlDatabase &db)
{
    sqlite3 *connection = sqliteHandle(db);
    return connection && sqlite3_get_autocommit(connection) == 0;
}

bool ProjectConnections::open(const QString &path, bool readOnly)
{
    close();
    {
        QMutexLocker locker(&m_mutex);
        m_path = path;
        m_readOnly = readOnly;
        m_open = true;
        m_generation.fetchAndAddOrdered(1);
    }
    if (connection().isValid())
        return true;
    close();
    return false;
}

void ProjectConnections::close()
{
    QMutexLocker locker(&m_mutex);
    if (!m_open && m_connections.isEmpty())
        return;
    m_open = false;
    m_generation.fetchAndAddOrdered(1);
    for (Entry &entry : m_connections)
        drop(entry);
    m_connections.clear();
    // Their owners close them; a copy of this project must not answer for the next one.
    m_readers.clear();
}

bool ProjectConnections::isOpen() const
{
    QMutexLocker locker(&m_mutex);
    return m_open;
}

bool ProjectConnections::isReadOnly() const
{
    QMutexLocker locker(&m_mutex);
    return m_open && m_readOnly;
}

QString ProjectConnections::path() const
{
    QMutexLocker locker(&m_mutex);
    return m_path;
}

QString ProjectConnections::lastError() const
{
    QMutexLocker locker(&m_mutex);
    return m_lastError;
}

QSqlDatabase ProjectConnections::connection()
{
    QThread *thread = QThread::currentThread();
    QMutexLocker locker(&m_mutex);
    if (!m_open)
        return QSqlDatabase();
    const auto reader = m_readers.constFind(thread);
    if (reader != m_readers.constEnd())
        return *reader;
    const auto it = m_connections.constFind(thread);
    if (it != m_connections.constEnd())
        return it->db;
    return openFor(thread);
}

void ProjectConnections::readInPlaceOfProject(const QSqlDatabase &db)
{
    QThread *thread = QThread::currentThread();
    QMutexLocker locker(&m_mutex);
    if (!db.isValid())
        m_readers.remove(thread);
    else if (m_open)
        m_readers.insert(thread, db);
}

int ProjectConnections::connectionCount() const
{
    QMutexLocker locker(&m_mutex);
    return m_connections.size();
}

// Called with m_mutex held, on the thread that will own the connection.
QSqlDatabase ProjectConnections::openFor(QThread *thread)
{
    const QString name = QLatin1String(connectionPrefix) + QStringLiteral("%1-%2")
                             .arg(m_generation.loadAcquire())
                             .arg(quintptr(thread), 0, 16);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
    db.setDatabaseName(m_path);
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1%2")
                                 .arg(busyTimeoutMs)
                                 .arg(m_readOnly ? QStringLiteral(";QSQLITE_OPEN_READONLY") : QString()));
    if (!db.open()) {
        m_lastError = db.lastError().text();
        qWarning().noquote() << "Cannot open the project file" << m_path << ":" << m_lastError;
        db = QSqlDatabase();
        QSqlDatabase::removeDatabase(name);
        return QSqlDatabase();
    }

    pollWhileBusy(db);
    RecordStatements::keepFor(name);

    Entry entry;
    entry.db = db;
    // finished is emitted on the ending thread itself, the one allowed to close its connection.
    entry.threadFinished = connect(thread, &QThread::finished, this, [this, thread] { dropConnectionOf(thread); },
                                   Qt::DirectConnection);
    m_connections.insert(thread, entry);
    return db;
}

void ProjectConnections::dropConnectionOf(QThread *thread)
{
    QMutexLocker locker(&m_mutex);
    auto it = m_connections.find(thread);
    if (it == m_connections.end())
        return;
    drop(*it);
    m_connections.erase(it);
}

void ProjectConnections::drop(Entry &entry)
{
    disconnect(entry.threadFinished);
    const QString name = entry.db.connectionName();
    RecordStatements::forget(name);
    entry.db.close();
    entry.db = QSqlDatabase();
    QSqlDatabase::removeDatabase(name);
}
