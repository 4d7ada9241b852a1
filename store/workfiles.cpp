#include "workfiles.h"

#include "workfilesplatform.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QRegularExpression>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>
#include <QTemporaryFile>
#include <QtDebug>

#include <filesystem>
#include <memory>
#include <system_error>


namespace {

QMutex mutex;

// Why no list folder could be had, in words for the user; empty while there is one.
QString listFolderProblem;

// Where the lists of this user's processes are kept: a folder nobody else can reach, so
// that no list there was planted by someone else, and that outlives a logout: the lists of
// a program killed at a logout must still be there at the next login. One folder per
// computer, since a home folder may be shared by several and the work files of each lie
// in its own temporary folder.
QString privateListFolder()
{
    QString why;
#ifdef Q_OS_UNIX
    QString host = QSysInfo::machineHostName();
    host.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9._-]")), QStringLiteral("_"));
    if (host.isEmpty() || host.startsWith(QLatin1Char('.')))
        host.prepend(QStringLiteral("host"));
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    const QString folder = QDir(cache).filePath(QStringLiteral("velkaro-work-") + host);
    // The cache folder, when it is not there yet, is made for this user alone, whatever the
    // umask: made with the umask's group bits, it would be refused right after.
    const bool usable = !cache.isEmpty() && QDir::isAbsolutePath(cache) && WorkFilesPlatform::makePrivateFolder(cache)
            && WorkFilesPlatform::isOwnFolder(cache, &why) && WorkFilesPlatform::makePrivateFolder(folder)
            && WorkFilesPlatform::isPrivateFolder(folder, &why);
#else
    // The system's temporary folder is the user's own here.
    const QString folder = QDir::temp().filePath(QStringLiteral("velkaro-work"));
    const bool usable = WorkFilesPlatform::makePrivateFolder(folder) && WorkFilesPlatform::isPrivateFolder(folder, &why);
#endif
    if (!usable) {
        if (why.isEmpty())
            why = QStringLiteral("it cannot be made");
        qWarning().noquote() << "The folder for the lists of work files cannot be used," << why
                             << "- work files are not kept for a later clean-up:" << folder;
        listFolderProblem =
                QCoreApplication::translate("WorkFiles",
                                            "Velkaro cannot keep the list of its work files in %1 (%2). Work files "
                                            "that are left behind when Velkaro ends unexpectedly, report folders "
                                            "holding the text of password-protected projects among them, will not be "
                                            "removed at the next start.")
                        .arg(QDir::toNativeSeparators(folder), why);
        return QString();
    }
    return folder;
}

QString listPath(const QString &folder, qint64 pid)
{
    return QDir(folder).filePath(QStringLiteral("%1.list").arg(pid));
}

QString lockPath(const QString &folder, qint64 pid)
{
    return QDir(folder).filePath(QStringLiteral("%1.lock").arg(pid));
}

// This process's list and the lock that shows it is running, made on first use.
struct Registry {
    bool made = false;
    QString folder;
    std::unique_ptr<QLockFile> lock;
    QStringList paths;
};

Registry &registry()
{
    static Registry instance;
    if (!instance.made) {
        instance.made = true;
        instance.folder = privateListFolder();
        if (instance.folder.isEmpty())
            return instance;
        instance.lock = std::make_unique<QLockFile>(lockPath(instance.folder, QCoreApplication::applicationPid()));
        instance.lock->setStaleLockTime(0);
        if (!instance.lock->tryLock(0)) {
            qWarning().noquote() << "The list of work files cannot be locked:" << instance.folder;
            listFolderProblem =
                    QCoreApplication::translate("WorkFiles",
                                                "Velkaro cannot keep the list of its work files in %1 (its lock "
                                                "cannot be taken). Work files that are left behind when Velkaro ends "
                                                "unexpectedly will not be removed at the next start.")
                            .arg(QDir::toNativeSeparators(instance.folder));
            instance.folder.clear();
        }
    }
    return instance;
}

// One path a line, its bytes percent-encoded: a name may hold a line break or bytes that
// are not valid in the system's encoding, and each entry must come back exactly.
void writeList(const Registry &r)
{
    if (r.folder.isEmpty())
        return;
    const QString path = listPath(r.folder, QCoreApplication::applicationPid());
    if (r.paths.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (const QString &entry : r.paths)
        file.write(QFile::encodeName(entry).toPercentEncoding() + '\n');
    file.commit();
}

QStringList readList(const QString &path)
{
    QStringList paths;
    QFile list(path);
    if (!list.open(QIODevice::ReadOnly))
        return paths;
    for (const QByteArray &line : list.readAll().split('\n')) {
        if (!line.isEmpty())
            paths << QFile::decodeName(QByteArray::fromPercentEncoding(line));
    }
    return paths;
}

// The names of the work files the program makes: in the system's temporary folder (the
// copies of projects it reads, unpacked exchange archives, report and word-cloud folders),
// and beside a project (an upgrade's new file, a merge's result being built). Only a
// file or folder of this user that has such a name in such a place is ever removed.
bool isOwnWorkFile(const QString &path, WorkFilesPlatform::Entry entry)
{
    using WorkFilesPlatform::Entry;
    static const QRegularExpression inTemporaryFolder(
            QStringLiteral("^(?:(velkaro-read-[A-Za-z0-9]{6}\\.bzx)|(?:Velkaro_[0-9]+(?:-[0-9]+)?_qdpx"
                           "|VelkaroReport_[A-Za-z0-9]{6}|VelkaroWordCloud_[A-Za-z0-9]{6}))$"));
    static const QRegularExpression besideProject(QStringLiteral("^.+\\.(?:upgrade|part)_[A-Za-z0-9]{6}$"),
                                                  QRegularExpression::DotMatchesEverythingOption);
    if (!QDir::isAbsolutePath(path) || QDir::cleanPath(path) != path)
        return false;
    const QFileInfo info(path);
    const QString name = info.fileName();
    if (entry == Entry::File && besideProject.match(name).hasMatch())
        return true;
    const QRegularExpressionMatch match = inTemporaryFolder.match(name);
    if (!match.hasMatch() || (entry == Entry::File) != !match.captured(1).isEmpty())
        return false;
    // Its folder itself, not a link leading elsewhere.
    const QString temporary = QFileInfo(QDir::tempPath()).canonicalFilePath();
    return !temporary.isEmpty() && QFileInfo(info.path()).canonicalFilePath() == temporary;
}

// On the raw bytes of the names: a folder unpacked from an archive may hold names that
// are not valid in the system's encoding, which Qt's own removal cannot reach. A link
// inside a folder is removed as a link; what it points to stays.
void removePath(const QString &path)
{
    const std::filesystem::path native(QFile::encodeName(path).toStdString());
    std::error_code error;
    std::filesystem::remove_all(native, error);
    std::filesystem::remove(std::filesystem::path(native.string() + "-journal"), error);
}

// Removes a path a finished process listed, when it is one of the program's own work
// files; true when it was removed.
bool removeListed(const QString &path)
{
    const WorkFilesPlatform::Entry entry = WorkFilesPlatform::ownEntry(path);
    if (entry == WorkFilesPlatform::Entry::Missing)
        return false;
    if ((entry != WorkFilesPlatform::Entry::File && entry != WorkFilesPlatform::Entry::Folder)
        || !isOwnWorkFile(path, entry)) {
        qWarning().noquote() << "Left alone, not a work file of this program:" << path;
        return false;
    }
    removePath(path);
    return true;
}

} // namespace

void WorkFiles::add(const QString &path)
{
    QMutexLocker locker(&mutex);
    Registry &r = registry();
    if (!r.paths.contains(path)) {
        r.paths << path;
        writeList(r);
    }
}

void WorkFiles::forget(const QString &path)
{
    QMutexLocker locker(&mutex);
    Registry &r = registry();
    if (r.paths.removeAll(path) > 0)
        writeList(r);
}

void WorkFiles::remove(const QString &path)
{
    if (path.isEmpty())
        return;
    removePath(path);
    forget(path);
}

int WorkFiles::removeStale()
{
    QMutexLocker locker(&mutex);
    const QString folder = registry().folder;
    if (folder.isEmpty())
        return 0;
    const qint64 self = QCoreApplication::applicationPid();
    int removed = 0;
    const QStringList lists = QDir(folder).entryList({QStringLiteral("*.list")}, QDir::Files);
    for (const QString &name : lists) {
        bool ok = false;
        const qint64 pid = QFileInfo(name).completeBaseName().toLongLong(&ok);
        if (!ok || pid == self)
            continue;
        // Taken only when its owner is no longer running.
        QLockFile owner(lockPath(folder, pid));
        owner.setStaleLockTime(0);
        if (!owner.tryLock(0))
            continue;
        const QString list = QDir(folder).filePath(name);
        for (const QString &path : readList(list)) {
            if (removeListed(path))
                ++removed;
        }
        QFile::remove(list);
        owner.unlock();
    }
    if (removed > 0)
        qDebug("Removed %d work files left by programs that ended without removing them", removed);
    return removed;
}

QString WorkFiles::listFolder()
{
    QMutexLocker locker(&mutex);
    return registry().folder;
}

QString WorkFiles::problem()
{
    QMutexLocker locker(&mutex);
    registry();
    return listFolderProblem;
}

QStringList WorkFiles::listed()
{
    QMutexLocker locker(&mutex);
    return registry().paths;
}

QString WorkFiles::newFile(const QString &nameTemplate, QString *error)
{
    // Qt answers an empty path for a temporary folder that is not there, which would put
    // the file in the working folder, where no clean-up looks for it.
    const QString folder = QDir::tempPath();
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder) || !QFileInfo(folder).isDir()) {
        if (error)
            *error = QStringLiteral("the temporary folder is missing");
        return QString();
    }
    QTemporaryFile file(QDir(folder).filePath(nameTemplate));
    file.setAutoRemove(false);
    if (!file.open()) {
        if (error)
            *error = QStringLiteral("no work file in %1: %2").arg(folder, file.errorString());
        return QString();
    }
    add(file.fileName());
    return file.fileName();
}

QString WorkFiles::copyOf(const QString &path, const QString &nameTemplate)
{
    QFile original(path);
    if (!original.open(QIODevice::ReadOnly))
        return QString();
    const QString copyPath = newFile(nameTemplate);
    QFile copy(copyPath);
    if (copyPath.isEmpty() || !copy.open(QIODevice::WriteOnly)) {
        if (!copyPath.isEmpty())
            remove(copyPath);
        return QString();
    }
    bool copied = true;
    while (copied && !original.atEnd()) {
        const QByteArray chunk = original.read(1 << 20);
        copied = !chunk.isEmpty() && copy.write(chunk) == chunk.size();
    }
    copy.close();
    const QString journal = path + QStringLiteral("-journal");
    if (copied && QFileInfo::exists(journal))
        copied = QFile::copy(journal, copyPath + QStringLiteral("-journal"));
    if (!copied) {
        remove(copyPath);
        return QString();
    }
    return copyPath;
}
