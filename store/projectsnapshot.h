#pragma once

#include <QSqlDatabase>
#include <QString>

class ProjectConnections;

// A private copy of the open project that the thread which took it reads in place of the
// project: a long read made of many queries (a report's data) then sees one committed
// state of the project in all of them, while edits go on committing on other threads.
//
// The copy is made in one step of SQLite's online backup, which holds the project's read
// lock only while it copies: a commit on another connection waits for that (well within
// its busy wait), never for the long read, so no edit is refused for it. A plain read
// transaction around the long read would hold that lock throughout, and in the rollback
// journal mode the project keeps every commit would wait for it and could fail.
//
// The copy is a work file (private to the user, listed so that a crash's copy is removed
// at the next start) and is removed with the snapshot. It holds what the project file
// holds: a protected project's answers stay enciphered and are read as from the project.
// It is read-only, so that a write on the thread meanwhile fails instead of going to a
// copy that is thrown away.
class ProjectSnapshot
{
public:
    // Copies the open project through the calling thread's connection; on success the
    // calling thread reads the copy until the snapshot goes.
    explicit ProjectSnapshot(ProjectConnections *connections);
    // Gives the thread its project connection back and removes the copy; on the thread
    // that made the snapshot.
    ~ProjectSnapshot();
    ProjectSnapshot(const ProjectSnapshot &) = delete;
    ProjectSnapshot &operator=(const ProjectSnapshot &) = delete;

    bool isValid() const { return m_reading; }
    // Why there is no copy, for the log; empty when there is one.
    QString errorString() const { return m_error; }
    // The copy's path; empty when there is none.
    QString path() const { return m_path; }

private:
    bool makeFile();
    bool openCopy();
    bool copyFrom(const QSqlDatabase &project);
    void discard();

    ProjectConnections *m_connections;
    QString m_path;
    QString m_name;
    QSqlDatabase m_copy;
    QString m_error;
    bool m_reading = false;
};
