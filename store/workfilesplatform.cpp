#include "workfilesplatform.h"

#include <QFile>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#else
#include <QDir>
#include <QFileInfo>
#endif

bool WorkFilesPlatform::makePrivateFolder(const QString &path)
{
#ifdef Q_OS_UNIX
    return ::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST;
#else
    return QDir().mkpath(path);
#endif
}

bool WorkFilesPlatform::isPrivateFolder(const QString &path, QString *why)
{
#ifdef Q_OS_UNIX
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0) {
        *why = QStringLiteral("it cannot be made");
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        *why = QStringLiteral("it is not a folder");
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        *why = QStringLiteral("it belongs to another user");
        return false;
    }
    if ((info.st_mode & 077) != 0) {
        *why = QStringLiteral("other users may use it");
        return false;
    }
    return true;
#else
    // The user's own temporary folder, which other users cannot reach.
    if (!QFileInfo(path).isDir() || QFileInfo(path).isSymLink()) {
        *why = QStringLiteral("it is not a folder");
        return false;
    }
    return true;
#endif
}

bool WorkFilesPlatform::isOwnFolder(const QString &path, QString *why)
{
#ifdef Q_OS_UNIX
    struct stat info;
    if (::stat(QFile::encodeName(path).constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        *why = QStringLiteral("%1 is not a folder").arg(path);
        return false;
    }
    if (info.st_uid != ::geteuid()) {
        *why = QStringLiteral("%1 belongs to another user").arg(path);
        return false;
    }
    if ((info.st_mode & 022) != 0) {
        *why = QStringLiteral("other users may write %1").arg(path);
        return false;
    }
    return true;
#else
    if (!QFileInfo(path).isDir()) {
        *why = QStringLiteral("%1 is not a folder").arg(path);
        return false;
    }
    return true;
#endif
}

WorkFilesPlatform::Entry WorkFilesPlatform::ownEntry(const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat info;
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return errno == ENOENT ? Entry::Missing : Entry::Other;
    if (info.st_uid != ::geteuid())
        return Entry::Other;
    if (S_ISREG(info.st_mode))
        return Entry::File;
    if (S_ISDIR(info.st_mode))
        return Entry::Folder;
    return Entry::Other;
#else
    const QFileInfo info(path);
    if (info.isSymLink())
        return Entry::Other;
    if (!info.exists())
        return Entry::Missing;
    return info.isDir() ? Entry::Folder : info.isFile() ? Entry::File : Entry::Other;
#endif
}

bool WorkFilesPlatform::processRuns(qint64 pid)
{
#ifdef Q_OS_UNIX
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
#else
    Q_UNUSED(pid);
    // The lock file's own check, which found it held, is all there is.
    return true;
#endif
}

int WorkFilesPlatform::lockFile(const QString &path, bool *busy)
{
    *busy = false;
#ifdef Q_OS_UNIX
    const int handle = ::open(QFile::encodeName(path).constData(), O_RDWR | O_CLOEXEC);
    if (handle < 0)
        return -1;
#ifdef F_OFD_SETLK
    // Held by this open of the file, not by the process: SQLite's own opens and closes of
    // the file in this process neither clear it nor are cleared by it.
    struct flock lock = {};
    lock.l_type = F_WRLCK;
    lock.l_whence = SEEK_SET;
    // Far above the bytes SQLite locks in a database file (the 512 bytes from 1 GiB on),
    // so that this lock and SQLite's own never meet.
    lock.l_start = 0x50000000;
    lock.l_len = 1;
    if (::fcntl(handle, F_OFD_SETLK, &lock) == 0)
        return handle;
    *busy = errno == EAGAIN || errno == EACCES;
#else
    if (::flock(handle, LOCK_EX | LOCK_NB) == 0)
        return handle;
    *busy = errno == EWOULDBLOCK;
#endif
    ::close(handle);
    return -1;
#else
    Q_UNUSED(path);
    return -1;
#endif
}

void WorkFilesPlatform::unlockFile(int handle)
{
#ifdef Q_OS_UNIX
    if (handle >= 0)
        ::close(handle);
#else
    Q_UNUSED(handle);
#endif
}

bool WorkFilesPlatform::isLockedFileAt(int handle, const QString &path)
{
#ifdef Q_OS_UNIX
    struct stat locked;
    struct stat standing;
    return handle >= 0 && ::fstat(handle, &locked) == 0 && ::stat(QFile::encodeName(path).constData(), &standing) == 0
        && locked.st_dev == standing.st_dev && locked.st_ino == standing.st_ino;
#else
    Q_UNUSED(handle);
    Q_UNUSED(path);
    return false;
#endif
}
