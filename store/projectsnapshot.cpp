#include "projectsnapshot.h"

#include "projectconnections.h"
#include "workfiles.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtDebug>

#include <sqlite3.h>

ProjectSnapshot::ProjectSnapshot(ProjectConnections *connections)
    : m_connections(connections)
{
    const QSqlDatabase project = connections->connection();
    if (!project.isOpen()) {
        m_error = QStringLiteral("no project is open");
        return;
    }
    if (!makeFile() || !openCopy() || !copyFrom(project)) {
        discard();
        return;
    }
    connections->readInPlaceOfProject(m_copy);
    m_reading = true;
}

ProjectSnapshot::~ProjectSnapshot()
{
    if (m_reading)
        m_connections->readInPlaceOfProject(QSqlDatabase());
    discard();
}

bool ProjectSnapshot::makeFile()
{
    // The name of the copies of projects the program reads, which the clean-up at the
    // next start knows.
    m_path = WorkFiles::newFile(QStringLiteral("velkaro-read-XXXXXX.bzx"), &m_error);
    return !m_path.isEmpty();
}

bool ProjectSnapshot::openCopy()
{
    m_name = QStringLiteral("velkaro-snapshot-%1").arg(quintptr(this), 0, 16);
    m_copy = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_copy.setDatabaseName(m_path);
    if (!m_copy.open()) {
        m_error = m_copy.lastError().text();
        return false;
    }
    // A scratch copy: nothing to roll back or to keep safe across a power cut.
    QSqlQuery pragma(m_copy);
    if (!pragma.exec(QStringLiteral("PRAGMA journal_mode=OFF")) || !pragma.exec(QStringLiteral("PRAGMA synchronous=OFF"))) {
        m_error = pragma.lastError().text();
        return false;
    }
    return true;
}

bool ProjectSnapshot::copyFrom(const QSqlDatabase &project)
{
    sqlite3 *from = ProjectConnections::sqliteHandle(project);
    sqlite3 *to = ProjectConnections::sqliteHandle(m_copy);
    if (!from || !to) {
        m_error = QStringLiteral("not an SQLite connection");
        return false;
    }
    sqlite3_backup *backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup) {
        m_error = QString::fromUtf8(sqlite3_errmsg(to));
        return false;
    }
    // All pages in one step: the project's read lock is taken once, so the copy is one
    // committed state. Waiting for that lock goes through the project connection's busy
    // handler, as any read does.
    const int stepped = sqlite3_backup_step(backup, -1);
    const int finished = sqlite3_backup_finish(backup);
    if (stepped != SQLITE_DONE || finished != SQLITE_OK) {
        m_error = QStringLiteral("the copy failed: %1")
                          .arg(QString::fromUtf8(sqlite3_errstr(stepped != SQLITE_DONE ? stepped : finished)));
        return false;
    }
    QSqlQuery readOnly(m_copy);
    if (!readOnly.exec(QStringLiteral("PRAGMA query_only=ON"))) {
        m_error = readOnly.lastError().text();
        return false;
    }
    return true;
}

void ProjectSnapshot::discard()
{
    if (m_copy.isValid()) {
        m_copy.close();
        m_copy = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
    }
    if (!m_path.isEmpty()) {
        WorkFiles::remove(m_path);
        m_path.clear();
    }
}
