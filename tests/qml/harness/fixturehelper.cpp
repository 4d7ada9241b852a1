#include "fixturehelper.h"

#include "fixtureproject.h"
#include "openlock.h"
#include "projectlock.h"
#include "readonlyplace.h"
#include "recordconnection.h"
#include "storedpreference.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSysInfo>
#include <QFileOpenEvent>
#include <QSqlQuery>
#include <QTextCodec>

FixtureHelper::FixtureHelper(FixtureProject *project, QObject *parent)
    : QObject(parent)
    , m_project(project)
{
}

FixtureHelper::~FixtureHelper() = default;

QString FixtureHelper::folder() const
{
    return m_project->folder();
}

bool FixtureHelper::reopen()
{
    m_projectPath = m_project->openFreshCopy();
    emit projectPathChanged();
    return !m_projectPath.isEmpty();
}

QString FixtureHelper::copyProject() const
{
    return m_project->copy();
}

void FixtureHelper::sendFileOpen(const QString &path) const
{
    QFileOpenEvent event(path);
    QCoreApplication::sendEvent(QCoreApplication::instance(), &event);
}

QString FixtureHelper::fileDigest(const QString &path) const
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!hash.addData(&file))
        return QString();
    return QString::fromLatin1(hash.result().toHex());
}

bool FixtureHelper::fileExists(const QString &path) const
{
    return QFile::exists(path);
}

bool FixtureHelper::writeTextFile(const QString &path, const QString &text) const
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(text.toUtf8()) >= 0;
}

bool FixtureHelper::writeEncodedFile(const QString &path, const QString &text, const QString &encoding) const
{
    QTextCodec *codec = QTextCodec::codecForName(encoding.toLatin1());
    QFile file(path);
    return codec && file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(codec->fromUnicode(text)) >= 0;
}

bool FixtureHelper::removeFile(const QString &path) const
{
    return QFile::remove(path);
}

bool FixtureHelper::markOpenElsewhere(const QString &path, bool holdLock)
{
    if (OpenLock::takeInFile(path) != OpenLock::State::Taken)
        return false;
    if (!holdLock) {
        QProcess ended;
        ended.start(QStringLiteral("sleep"), {QStringLiteral("0")});
        if (!ended.waitForStarted(30000))
            return false;
        const qint64 pid = ended.processId();
        ended.waitForFinished(30000);
        return plantLockFile(path, QStringLiteral("%1\n%2\n%3\n")
                                           .arg(pid)
                                           .arg(QFileInfo(QCoreApplication::applicationFilePath()).fileName(),
                                                QSysInfo::machineHostName()));
    }
    auto lock = std::make_unique<ProjectLock>(path);
    if (lock->tryTake() != ProjectLock::Result::Taken)
        return false;
    m_heldLocks.push_back(std::move(lock));
    return true;
}

bool FixtureHelper::markOpenByRowOnly(const QString &path)
{
    return OpenLock::takeInFile(path) == OpenLock::State::Taken;
}

bool FixtureHelper::plantLockFile(const QString &path, const QString &text) const
{
    return writeTextFile(ProjectLock::lockPath(path), text);
}

QString FixtureHelper::lockFileOf(const QString &path) const
{
    return ProjectLock::lockPath(path);
}

void FixtureHelper::releaseOpenElsewhere()
{
    m_heldLocks.clear();
}

bool FixtureHelper::isMarkedOpen(const QString &path) const
{
    return OpenLock::isHeldInFile(path);
}

bool FixtureHelper::setDiskFull(bool full) const
{
    // The limit is the connection's own; the answer editor saves on this (the GUI) thread.
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    return query.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(full ? 1 : 1073741823));
}

QVariant FixtureHelper::storedPreference(const QString &path, const QString &key) const
{
    return ::storedPreference(path, key);
}

bool FixtureHelper::makeReadOnly(const QString &path)
{
    m_readOnlyPlaces.push_back(std::make_unique<ReadOnlyPlace>(path));
    return m_readOnlyPlaces.back()->isReadOnly();
}

void FixtureHelper::restoreWritable()
{
    m_readOnlyPlaces.clear();
}
