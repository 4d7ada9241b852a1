#include "workfilesplatform.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QtGlobal>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <vector>
#endif

namespace {

#ifdef Q_OS_UNIX
// The byte a writer of the project locks, and the one its readers share. Far above the
// bytes SQLite locks in a database file (the 512 bytes from 1 GiB on), so that these
// locks and SQLite's own never meet.
constexpr off_t writerByte = 0x50000000;
constexpr off_t readersByte = 0x50000001;

#ifdef F_OFD_SETLK
// One byte of the file, for a lock of the given type.
struct flock byteRange(short type, off_t byte)
{
    struct flock lock = {};
    lock.l_type = type;
    lock.l_whence = SEEK_SET;
    lock.l_start = byte;
    lock.l_len = 1;
    return lock;
}
#endif

// Held by this open of the file, not by the process: SQLite's own opens and closes of the
// file in this process neither clear it nor are cleared by it.
bool lockByte(int handle, short type, off_t byte)
{
#ifdef F_OFD_SETLK
    struct flock lock = byteRange(type, byte);
    return ::fcntl(handle, F_OFD_SETLK, &lock) == 0;
#else
    // One lock for the whole file: readers would keep the writer out. Only the writer's.
    if (byte != writerByte || type != F_WRLCK) {
        errno = ENOTSUP;
        return false;
    }
    return ::flock(handle, LOCK_EX | LOCK_NB) == 0;
#endif
}

// Whether another open of the file holds a lock on the byte that a lock of that type
// would meet.
bool byteTaken(int handle, short type, off_t byte)
{
#ifdef F_OFD_SETLK
    struct flock lock = byteRange(type, byte);
    return ::fcntl(handle, F_OFD_GETLK, &lock) == 0 && lock.l_type != F_UNLCK;
#else
    Q_UNUSED(handle);
    Q_UNUSED(type);
    Q_UNUSED(byte);
    return false;
#endif
}

QByteArray encoded(const QString &path)
{
    return QFile::encodeName(path);
}

// The file opened and the byte locked on the new handle; -1 when either fails, with *busy
// true when another open of the file holds a lock in the way.
int openLocked(const QString &path, int access, short type, off_t byte, bool *busy)
{
    *busy = false;
    const int handle = ::open(encoded(path).constData(), access | O_CLOEXEC);
    if (handle < 0)
        return -1;
    if (lockByte(handle, type, byte))
        return handle;
    *busy = errno == EAGAIN || errno == EACCES || errno == EWOULDBLOCK;
    ::close(handle);
    return -1;
}
#endif

} // namespace

bool WorkFilesPlatform::makePrivateFolder(const QString &path)
{
#ifdef Q_OS_UNIX
    // The missing levels, from the top down; the umask may take bits off the mode mkdir
    // is given, so each level made here is given its mode again.
    QStringList missing;
    QString level = QDir::cleanPath(QDir(path).absolutePath());
    struct stat info;
    while (::stat(encoded(level).constData(), &info) != 0) {
        if (errno != ENOENT)
            return false;
        missing.prepend(level);
        const QString up = QFileInfo(level).path();
        if (up == level)
            break;
        level = up;
    }
    for (const QString &folder : qAsConst(missing)) {
        if (::mkdir(encoded(folder).constData(), 0700) != 0) {
            // Made by another program meanwhile: not this one's to change.
            if (errno == EEXIST)
                continue;
            return false;
        }
        if (::chmod(encoded(folder).constData(), 0700) != 0)
            return false;
    }
    return true;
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

bool WorkFilesPlatform::isPrivateGroup(unsigned group, unsigned user)
{
#ifdef Q_OS_UNIX
    // getpwuid_r and getgrgid_r: the buffers are this call's own, and bounded.
    struct passwd account;
    struct passwd *found = nullptr;
    std::vector<char> accountBuffer(16384);
    if (::getpwuid_r(uid_t(user), &account, accountBuffer.data(), accountBuffer.size(), &found) != 0 || !found)
        return false;
    if (account.pw_gid != gid_t(group))
        return false;
    struct group entry;
    struct group *groupFound = nullptr;
    std::vector<char> groupBuffer(1 << 16);
    if (::getgrgid_r(gid_t(group), &entry, groupBuffer.data(), groupBuffer.size(), &groupFound) != 0 || !groupFound)
        return false;
    QStringList members;
    for (char **member = entry.gr_mem; member && *member; ++member)
        members << QString::fromLocal8Bit(*member);
    return isPrivateGroupEntry(QString::fromLocal8Bit(entry.gr_name), members, QString::fromLocal8Bit(account.pw_name),
                               true);
#else
    Q_UNUSED(group);
    Q_UNUSED(user);
    return false;
#endif
}

bool WorkFilesPlatform::isPrivateGroupEntry(const QString &groupName, const QStringList &members,
                                            const QString &userName, bool isPrimaryGroup)
{
    // The group the system made with the account, of the user's own name, that names no
    // other member: another account with it as primary group would be unusual there.
    if (!isPrimaryGroup || userName.isEmpty() || groupName != userName)
        return false;
    for (const QString &member : members) {
        if (member != userName)
            return false;
    }
    return true;
}

bool WorkFilesPlatform::isOwnFolderFacts(const FolderFacts &facts, unsigned user, const QString &path, QString *why)
{
    if (!facts.isFolder) {
        *why = QStringLiteral("%1 is not a folder").arg(path);
        return false;
    }
    if (facts.owner != user) {
        *why = QStringLiteral("%1 belongs to another user").arg(path);
        return false;
    }
    if ((facts.mode & 002) != 0) {
        *why = QStringLiteral("other users may write %1").arg(path);
        return false;
    }
    if ((facts.mode & 020) != 0 && !isPrivateGroup(facts.group, user)) {
        *why = QStringLiteral("other users may write %1 (its group is not the user's own)").arg(path);
        return false;
    }
    return true;
}

bool WorkFilesPlatform::isOwnFolder(const QString &path, QString *why)
{
#ifdef Q_OS_UNIX
    struct stat info;
    FolderFacts facts;
    if (::stat(QFile::encodeName(path).constData(), &info) == 0) {
        facts.isFolder = S_ISDIR(info.st_mode);
        facts.owner = info.st_uid;
        facts.group = info.st_gid;
        facts.mode = info.st_mode & 07777;
    }
    return isOwnFolderFacts(facts, ::geteuid(), path, why);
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
#ifdef Q_OS_UNIX
    return openLocked(path, O_RDWR, F_WRLCK, writerByte, busy);
#else
    Q_UNUSED(path);
    *busy = false;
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

int WorkFilesPlatform::markReading(const QString &path, bool *busy)
{
#ifdef Q_OS_UNIX
    return openLocked(path, O_RDONLY, F_RDLCK, readersByte, busy);
#else
    Q_UNUSED(path);
    *busy = false;
    return -1;
#endif
}

int WorkFilesPlatform::keepReadersOff(const QString &path, bool *readers)
{
    *readers = false;
#ifdef Q_OS_UNIX
    const int handle = openLocked(path, O_RDWR, F_WRLCK, readersByte, readers);
    if (handle >= 0 || *readers)
        return handle;
    // A file this user may only read can still be asked about.
    const int reading = ::open(encoded(path).constData(), O_RDONLY | O_CLOEXEC);
    if (reading < 0)
        return -1;
    *readers = byteTaken(reading, F_WRLCK, readersByte);
    ::close(reading);
    return -1;
#else
    Q_UNUSED(path);
    return -1;
#endif
}

QList<qint64> WorkFilesPlatform::readersOf(const QString &path)
{
    QList<qint64> found;
#ifdef Q_OS_LINUX
    // The kernel names no process for a lock held by an open of a file; each process's
    // open files say which of them hold one. Bounded: a busy computer has many.
    struct stat target;
    if (::stat(encoded(path).constData(), &target) != 0)
        return found;
    const QByteArray lockLine(" READ ");
    const QByteArray range = " " + QByteArray::number(qlonglong(readersByte)) + " "
            + QByteArray::number(qlonglong(readersByte));
    QElapsedTimer spent;
    spent.start();
    int looked = 0;
    DIR *processes = ::opendir("/proc");
    if (!processes)
        return found;
    while (struct dirent *process = ::readdir(processes)) {
        if (spent.elapsed() > 3000 || looked > 500000)
            break;
        char *end = nullptr;
        const long pid = std::strtol(process->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        const QByteArray folder = "/proc/" + QByteArray(process->d_name) + "/fd";
        DIR *files = ::opendir(folder.constData());
        if (!files)
            continue;
        while (struct dirent *file = ::readdir(files)) {
            if (++looked > 500000)
                break;
            if (file->d_name[0] == '.')
                continue;
            struct stat open;
            const QByteArray entry = folder + '/' + QByteArray(file->d_name);
            if (::stat(entry.constData(), &open) != 0 || open.st_dev != target.st_dev
                || open.st_ino != target.st_ino)
                continue;
            QFile info(QString::fromLatin1("/proc/%1/fdinfo/%2").arg(pid).arg(QString::fromLatin1(file->d_name)));
            if (!info.open(QIODevice::ReadOnly))
                continue;
            const QByteArray text = info.read(1 << 16);
            for (const QByteArray &line : text.split('\n')) {
                if (line.startsWith("lock:") && line.contains(lockLine) && line.endsWith(range)
                    && !found.contains(pid))
                    found << pid;
            }
        }
        ::closedir(files);
    }
    ::closedir(processes);
#else
    Q_UNUSED(path);
#endif
    return found;
}

QString WorkFilesPlatform::processUser(qint64 pid)
{
#ifdef Q_OS_LINUX
    struct stat info;
    if (pid <= 0 || ::stat(QByteArray("/proc/" + QByteArray::number(pid)).constData(), &info) != 0)
        return QString();
    struct passwd account;
    struct passwd *found = nullptr;
    std::vector<char> buffer(16384);
    if (::getpwuid_r(info.st_uid, &account, buffer.data(), buffer.size(), &found) != 0 || !found)
        return QString::number(info.st_uid);
    return QString::fromLocal8Bit(account.pw_name);
#else
    Q_UNUSED(pid);
    return QString();
#endif
}
