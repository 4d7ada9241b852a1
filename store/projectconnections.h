#pragma once

#include <QAtomicInteger>
#include <QHash>
#include <QMetaObject>
#include <QMutex>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

class QThread;
struct sqlite3;

// Hands every thread its own SQLite connection to the open project file: Qt lets a
// connection be used only by the thread that created it, and the GUI thread, the model
// loaders and the undo worker all read and write the project. A thread's connection is
// opened on its first request and removed when its thread finishes or the project
// closes. Each open and each close starts a new generation, so results computed for an
// earlier project can be recognised as stale.
//
// While it lives, the object answers the records' "calling thread's project connection"
// (an invalid QSqlDatabase handed to a record operation).
//
// close() closes the connections of other threads too, so it must only be called while
// no other thread is working on the project.
class ProjectConnections : public QObject
{
    Q_OBJECT

public:
    // Milliseconds a statement waits for another connection's lock before failing.
    static constexpr int busyTimeoutMs = 5000;

    explicit ProjectConnections(QObject *parent = nullptr);

    // Whether the SQLite connection has a transaction open (false for any other connection).
    static bool inTransaction(const QSqlDatabase &db);
    ~ProjectConnections() override;

    // Closes any open project, then opens path on the calling thread's connection. With
    // readOnly every thread's connection only reads: SQLite refuses any change.
    bool open(const QString &path, bool readOnly = false);
    void close();
    bool isOpen() const;
    // Whether the open project was opened only to be read; false while none is open.
    bool isReadOnly() const;

    // The last project's path; kept after close.
    QString path() const;
    quint64 generation() const { return m_generation.loadAcquire(); }
    // The driver's message for the last connection that failed to open.
    QString lastError() const;

    // The calling thread's connection, opened on first use; invalid while no project is
    // open or when it cannot be opened. A thread that reads in place of the project (see
    // readInPlaceOfProject) gets that connection instead.
    QSqlDatabase connection();
    int connectionCount() const;

    // From now on the calling thread's record and store reads go to db (a private copy of
    // the project taken by that thread) instead of its own project connection; an invalid
    // db ends that. Only for the open project: a close or a new open ends it too, and the
    // caller still owns db and closes it on its own thread.
    void readInPlaceOfProject(const QSqlDatabase &db);
    // The SQLite handle behind a connection; null for any other driver.
    static sqlite3 *sqliteHandle(const QSqlDatabase &db);

private:
    struct Entry {
        QSqlDatabase db;
        QMetaObject::Connection threadFinished;
    };

    QSqlDatabase openFor(QThread *thread);
    void dropConnectionOf(QThread *thread);
    void drop(Entry &entry);

    mutable QMutex m_mutex;
    QHash<QThread *, Entry> m_connections;
    QHash<QThread *, QSqlDatabase> m_readers;
    QString m_path;
    QString m_lastError;
    bool m_open = false;
    bool m_readOnly = false;
    QAtomicInteger<quint64> m_generation = 0;
};
