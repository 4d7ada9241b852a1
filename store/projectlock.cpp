#include "projectlock.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLockFile>

ProjectLock::ProjectLock(const QString &projectPath)
    : m_path(lockPath(projectPath)), m_lock(std::make_unique<QLockFile>(m_path))
{
    // Only a holder that is no longer running makes the lock stale, however old it is: a
    // project may stay open for days.
    m_lock->setStaleLockTime(0);
}

ProjectLock::~ProjectLock() = default;

QString ProjectLock::lockPath(const QString &projectPath)
{
    return QFileInfo(projectPath).absoluteFilePath() + QStringLiteral(".lock");
}

ProjectLock::Result ProjectLock::tryTake()
{
    if (m_lock->isLocked())
        return Result::Taken;
    if (m_lock->tryLock(0))
        return Result::Taken;
    return m_lock->error() == QLockFile::LockFailedError ? Result::HeldElsewhere : Result::Unavailable;
}

void ProjectLock::release()
{
    if (m_lock->isLocked())
        m_lock->unlock();
}

bool ProjectLock::isHeld() const
{
    return m_lock->isLocked();
}

QString ProjectLock::holder() const
{
    qint64 pid = 0;
    QString host;
    QString application;
    if (!m_lock->getLockInfo(&pid, &host, &application))
        return QString();
    // The lock file belongs to the user whose program made it.
    const QString user = QFileInfo(m_path).owner();
    if (!user.isEmpty() && !host.isEmpty())
        return QCoreApplication::translate("ProjectLock", "%1 on the computer %2").arg(user, host);
    if (!host.isEmpty())
        return QCoreApplication::translate("ProjectLock", "the computer %1").arg(host);
    return user;
}
