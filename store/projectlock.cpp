#include "projectlock.h"

#include "workfilesplatform.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QStringList>
#include <QSysInfo>
#include <QThread>
#include <QtDebug>

namespace {

bool standsThere(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

ProjectLock::ProjectLock(const QString &projectPath)
    : m_projectPath(QFileInfo(projectPath).absoluteFilePath())
    , m_path(lockPath(projectPath))
    , m_lock(std::make_unique<QLockFile>(m_path))
{
    // Only a holder that is no longer running makes the lock stale, however old it is: a
    // project may stay open for days.
    m_lock->setStaleLockTime(0);
}

ProjectLock::~ProjectLock()
{
    release();
}

QString ProjectLock::lockPath(const QString &projectPath)
{
    // Every path to the file, through links or with ".." in it, names the same lock.
    const QFileInfo info(projectPath);
    const QString canonical = info.canonicalFilePath();
    if (!canonical.isEmpty())
        return canonical + QStringLiteral(".lock");
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return QDir(folder.isEmpty() ? info.absolutePath() : folder).filePath(info.fileName() + QStringLiteral(".lock"));
}

bool ProjectLock::lockProjectFile(bool *busy)
{
    *busy = false;
    if (m_fileLock >= 0)
        return true;
    if (!QFileInfo::exists(m_projectPath))
        return false;
    m_fileLock = WorkFilesPlatform::lockFile(m_projectPath, busy);
    return m_fileLock >= 0;
}

void ProjectLock::relockFile()
{
    // The replacement the readers were kept off for is done.
    WorkFilesPlatform::unlockFile(m_readersLock);
    m_readersLock = -1;
    // Closing a handle of the file itself would also drop the locks SQLite holds on it in
    // this process: only a handle of a file that was replaced is closed.
    if (WorkFilesPlatform::isLockedFileAt(m_fileLock, m_projectPath))
        return;
    WorkFilesPlatform::unlockFile(m_fileLock);
    m_fileLock = -1;
    bool busy = false;
    lockProjectFile(&busy);
}

ProjectLock::Result ProjectLock::tryTake()
{
    if (isHeld())
        return Result::Taken;
    m_tookStale = false;
    // A running program that reached the file by another name holds it, whatever its
    // lock file says or wherever that is.
    bool busy = false;
    if (!lockProjectFile(&busy) && busy)
        return Result::HeldElsewhere;
    const bool lockFileStood = standsThere(m_path);
    if (m_lock->tryLock(0)) {
        m_tookStale = lockFileStood;
        return Result::Taken;
    }
    WorkFilesPlatform::unlockFile(m_fileLock);
    m_fileLock = -1;
    if (m_lock->error() != QLockFile::LockFailedError)
        return Result::Unavailable;
    // A lock file stands there: its holder counts as running only when it is a process
    // of this user on this computer that is still there.
    qint64 pid = 0;
    QString host;
    QString application;
    if (m_lock->getLockInfo(&pid, &host, &application) && host == QSysInfo::machineHostName()
        && WorkFilesPlatform::ownEntry(m_path) == WorkFilesPlatform::Entry::File && WorkFilesPlatform::processRuns(pid))
        return Result::HeldElsewhere;
    return Result::Unverified;
}

ProjectLock::Result ProjectLock::takeOver()
{
    if (isHeld())
        return Result::Taken;
    bool busy = false;
    if (!lockProjectFile(&busy) && busy)
        return Result::HeldElsewhere;
    const QFileInfo standing(m_path);
    const bool removed = standing.isDir() && !standing.isSymLink() ? QDir().rmdir(m_path) : QFile::remove(m_path);
    if (!removed || !m_lock->tryLock(0))
        qWarning().noquote() << "The lock file of the project cannot be replaced; it stays as it was:" << m_path;
    m_takenOver = true;
    return Result::Taken;
}

void ProjectLock::release()
{
    if (m_lock->isLocked())
        m_lock->unlock();
    WorkFilesPlatform::unlockFile(m_fileLock);
    m_fileLock = -1;
    WorkFilesPlatform::unlockFile(m_readersLock);
    m_readersLock = -1;
    m_takenOver = false;
}

bool ProjectLock::isHeld() const
{
    return m_lock->isLocked() || m_takenOver;
}

QString ProjectLock::holder() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_lock->getLockInfo(&pid, &host, &application))
        return QString();
    // A lock file that shows a program of this computer that is gone is not the holder's:
    // another program holds the project without it (it could not replace the lock file,
    // or reached the file by another name), and who that is cannot be told.
    if (host == QSysInfo::machineHostName() && !WorkFilesPlatform::processRuns(pid))
        return QString();
    // The lock file belongs to the user whose program made it.
    const QString user = QFileInfo(m_path).owner();
    if (!user.isEmpty() && !host.isEmpty())
        return QCoreApplication::translate("ProjectLock", "%1 on the computer %2").arg(user, host);
    if (!host.isEmpty())
        return QCoreApplication::translate("ProjectLock", "the computer %1").arg(host);
    return user;
}

bool ProjectLock::keepReadersOff(QString *readers)
{
    readers->clear();
    if (m_readersLock >= 0)
        return true;
    bool shown = false;
    m_readersLock = WorkFilesPlatform::keepReadersOff(m_projectPath, &shown);
    if (!shown)
        return true;
    QStringList names;
    const QString host = QSysInfo::machineHostName();
    for (qint64 pid : WorkFilesPlatform::readersOf(m_projectPath)) {
        const QString user = WorkFilesPlatform::processUser(pid);
        const QString name = user.isEmpty()
                ? QCoreApplication::translate("ProjectLock", "the computer %1").arg(host)
                : QCoreApplication::translate("ProjectLock", "%1 on the computer %2").arg(user, host);
        if (!names.contains(name))
            names << name;
    }
    *readers = names.join(QStringLiteral(", "));
    return false;
}

ReadingMark::ReadingMark(const QString &projectPath)
{
    // A program replacing the file right now is done within moments (a copy of the
    // project); the file shown is the one standing there afterwards.
    const QString path = QFileInfo(projectPath).absoluteFilePath();
    QDeadlineTimer deadline(2000);
    bool busy = false;
    while ((m_handle = WorkFilesPlatform::markReading(path, &busy)) < 0 && busy && !deadline.hasExpired())
        QThread::msleep(20);
    if (m_handle < 0)
        qDebug().noquote() << "The project is shown without a reading mark (a program is replacing it, or it "
                              "cannot be locked):"
                           << projectPath;
}

ReadingMark::~ReadingMark()
{
    WorkFilesPlatform::unlockFile(m_handle);
}
