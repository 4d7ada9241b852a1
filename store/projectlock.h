#pragma once

#include <QString>

#include <memory>

class QLockFile;

// The operating-system lock that makes one running program the only writer of a project:
// a lock file beside the project ("<project>.lock") held while the project is open. Unlike
// the "___db_open_lock" row in the file, it tells a holder that is still running from one
// that crashed: the lock of a process that is gone counts as stale and is taken over.
class ProjectLock
{
public:
    enum class Result {
        Taken,        // this process now holds the lock
        HeldElsewhere,  // a running program holds it
        Unavailable,  // no lock file can be made beside the project (a folder that cannot be written)
    };

    explicit ProjectLock(const QString &projectPath);
    ~ProjectLock();
    ProjectLock(const ProjectLock &) = delete;
    ProjectLock &operator=(const ProjectLock &) = delete;

    static QString lockPath(const QString &projectPath);

    Result tryTake();
    void release();
    bool isHeld() const;
    // Who holds the lock, as a user reads it ("alice on the computer lab-3"); empty when
    // nothing is known. Meant for a lock that tryTake() found held elsewhere.
    QString holder() const;

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};
