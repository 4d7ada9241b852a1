#include "workfiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QMutex>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStringList>
#include <QTemporaryFile>
#include <QtDebug>

#include <filesystem>
#include <memory>
#include <system_error>

namespace {

QMutex mutex;

QString registryFolder()
{
    return QDir::temp().filePath(QStringLiteral("velkaro-work"));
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
    QString folder;
    std::unique_ptr<QLockFile> lock;
    QStringList paths;
};

Registry &registry()
{
    static Registry instance;
    if (!instance.lock) {
        instance.folder = registryFolder();
        QDir().mkpath(instance.folder);
        instance.lock = std::make_unique<QLockFile>(lockPath(instance.folder, QCoreApplication::applicationPid()));
        instance.lock->setStaleLockTime(0);
        if (!instance.lock->tryLock(0))
            qWarning().noquote() << "The list of work files cannot be locked:" << instance.folder;
    }
    return instance;
}

void writeList(const Registry &r)
{
    const QString path = listPath(r.folder, QCoreApplication::applicationPid());
    if (r.paths.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return;
    for (const QString &entry : r.paths)
        file.write(QFile::encodeName(entry) + '\n');
    file.commit();
}

// On the raw bytes of the names: a folder unpacked from an archive may hold names that
// are not valid in the system's encoding, which Qt's own removal cannot reach.
void removePath(const QString &path)
{
    const std::filesystem::path native(QFile::encodeName(path).toStdString());
    std::error_code error;
    std::filesystem::remove_all(native, error);
    std::filesystem::remove(std::filesystem::path(native.string() + "-journal"), error);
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
        QFile list(QDir(folder).filePath(name));
        if (list.open(QIODevice::ReadOnly)) {
            for (const QByteArray &line : list.readAll().split('\n')) {
                if (line.isEmpty())
                    continue;
                removePath(QFile::decodeName(line));
                ++removed;
            }
            list.close();
        }
        list.remove();
        owner.unlock();
    }
    if (removed > 0)
        qDebug("Removed %d work files left by programs that ended without removing them", removed);
    return removed;
}

QString WorkFiles::copyOf(const QString &path, const QString &nameTemplate)
{
    QTemporaryFile copy(QDir::temp().filePath(nameTemplate));
    copy.setAutoRemove(false);
    QFile original(path);
    if (!copy.open() || !original.open(QIODevice::ReadOnly))
        return QString();
    const QString copyPath = copy.fileName();
    add(copyPath);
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
