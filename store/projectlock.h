#pragma once

#include <QString>

#include <memory>

class QLockFile;

// The operating-system lock that makes one running program the only writer of a project:
// a lock file beside the project's real file ("<project>.lock", named from the path with
// every link resolved) held while the project is open, and a lock on the file itself,
// which another name of the same file (a hard link) or a lock file deleted by hand cannot
// get round. Unlike the "___db_open_lock" row in the file, the lock file tells a holder
// that is still running from one that crashed: the lock of a process of this computer
// that is gone counts as stale and is taken over.
//
// The lock on the file itself is an open-file-description lock on one byte far beyond
// SQLite's own: the writer holds it exclusively. A program that shows the project
// read-only holds a shared lock on the next byte (ReadingMark); a program about to
// replace the file (a copy written over it, a new project in its place) takes that byte
// exclusively first (keepReadersOff), so it finds the readers and refuses, and no reader
// starts while it writes. Readers do not keep the writer from editing the project in
// place. Both locks end with the program, however it ends.
class ProjectLock
{
public:
    enum class Result {
        Taken,          // this process now holds the lock
        HeldElsewhere,  // a running program holds it
        Unverified,     // a lock file stands there whose holder cannot be checked: it cannot be
                        // read, or names another computer, or a holder that is gone but whose
                        // lock cannot be removed; takeOver() if the user says so
        Unavailable,    // no lock file can be made beside the project (a folder that cannot be written)
    };

    explicit ProjectLock(const QString &projectPath);
    ~ProjectLock();
    ProjectLock(const ProjectLock &) = delete;
    ProjectLock &operator=(const ProjectLock &) = delete;

    static QString lockPath(const QString &projectPath);
    QString path() const { return m_path; }
    QString projectPath() const { return m_projectPath; }

    Result tryTake();
    // Locks the file anew when another file now stands at the path: a new project's file
    // where the old one was removed, or an upgraded project put in place of the old file.
    // Readers kept off for that replacement are let in again.
    void relockFile();
    // After Unverified: removes the lock file that cannot be checked and takes the lock.
    // A lock file that cannot be removed stays, and the lock on the file itself keeps the
    // project to this process among the programs that take it. HeldElsewhere when a
    // running program has taken the file meanwhile.
    Result takeOver();
    void release();
    bool isHeld() const;
    // Whether tryTake took over the lock file of a program of this computer that ended
    // without closing the project.
    bool tookStaleLock() const { return m_tookStale; }
    // Who holds the lock, as a user reads it ("alice on the computer lab-3"), from what the
    // lock file shows at the time of the call; empty when that cannot be told (no readable
    // lock file, or one that shows a program of this computer that has ended). Meant for a
    // lock that tryTake() found held elsewhere.
    QString holder() const;

    // Before the file at the path is replaced: false when programs show it read-only (see
    // ReadingMark), and who they are in *readers ("alice on the computer lab-3", several
    // joined; empty when that cannot be told). When true, no program starts showing it
    // until release().
    bool keepReadersOff(QString *readers);

private:
    bool lockProjectFile(bool *busy);

    QString m_projectPath;
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
    int m_fileLock = -1;
    int m_readersLock = -1;
    bool m_tookStale = false;
    bool m_takenOver = false;
};

// Held while a program shows a project without writing it (opened read-only): no other
// program replaces the file under it (ProjectLock::keepReadersOff), while the program that
// edits the project goes on writing it. A lock on the file itself, shared by every reader,
// which ends with the program whatever way it ends.
class ReadingMark
{
public:
    explicit ReadingMark(const QString &projectPath);
    ~ReadingMark();
    ReadingMark(const ReadingMark &) = delete;
    ReadingMark &operator=(const ReadingMark &) = delete;

    bool isHeld() const { return m_handle >= 0; }

private:
    int m_handle = -1;
};
