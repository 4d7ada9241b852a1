#include "bzxfileopenhelper.h"

#include "bzxfile.h"
#include "debugquery.h"
#include "preference.h"
#include "projectschema.h"
#include "recordtable.h"
#include "replacefile.h"
#include "workfiles.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryFile>

namespace {

const char *errorMessage(BZXFileOpenHelper::ErrorCode code)
{
    switch (code) {
    case BZXFileOpenHelper::NoError: return "";
    case BZXFileOpenHelper::FileMissing: return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "File does not exist.");
    case BZXFileOpenHelper::FileNotReadable:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Insufficient permissions to read the file.");
    case BZXFileOpenHelper::FileReadOnly:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Insufficient permissions. File is read-only.");
    case BZXFileOpenHelper::BackupNotCreated: return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Cannot create backup file.");
    case BZXFileOpenHelper::BackupSourceNotRemoved:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Cannot remove backup source.");
    case BZXFileOpenHelper::ProjectNotReplaced:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Cannot replace the project file with the upgraded file. (%1)");
    case BZXFileOpenHelper::DatabaseNotOpened:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Failed to open source database. (%1)");
    case BZXFileOpenHelper::StructureTransactionFailed:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Cannot begin database transaction.");
    case BZXFileOpenHelper::TablesNotCreated:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Failed to create database tables.");
    case BZXFileOpenHelper::ViewsNotCreated: return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Failed to create database views.");
    case BZXFileOpenHelper::StructureCommitFailed:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Database structure commit failed.");
    case BZXFileOpenHelper::BackupNotAttached:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Failed to attach backup database.");
    case BZXFileOpenHelper::MigrationTransactionFailed:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Failed to start migration transaction.");
    case BZXFileOpenHelper::TablesNotMigrated: return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Failed to migrate tables.");
    case BZXFileOpenHelper::VersionNotUpdated:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Failed to update database version entry.");
    case BZXFileOpenHelper::MigrationCommitFailed:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Failed to commit migration transaction.");
    case BZXFileOpenHelper::BackupNotOpened:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Cannot open backed up file. (%1)");
    case BZXFileOpenHelper::CleanFileNotOpened:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Cannot open clean source file. (%1)");
    case BZXFileOpenHelper::TargetNotOpened:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Could not open initialised default database. (%1)");
    case BZXFileOpenHelper::IndexesNotCreated:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Failed to create database indexes.");
    case BZXFileOpenHelper::VersionTooNew:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "File was created with a newer version of Velkaro. Cannot read!");
    case BZXFileOpenHelper::VersionTooOld:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "File was created with too old version of Velkaro.");
    case BZXFileOpenHelper::NotAProject: return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "File is not a Velkaro project.");
    case BZXFileOpenHelper::EmptyFile: return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "File is empty: it holds no project.");
    case BZXFileOpenHelper::Damaged:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "File is damaged: it is incomplete or its contents are broken.");
    case BZXFileOpenHelper::NoFileKind:
        return QT_TRANSLATE_NOOP("BZXFileOpenHelper", "Failed to read file type (free flow/multiple question).");
    }
    return "";
}

// The name follows the millisecond clock; a second helper made within the same
// millisecond (another thread, a merge opening several files) gets a suffix instead of
// silently taking over the first one's connection.
// What the first bytes of an SQLite file say about it (see the SQLite file format): a
// file shorter than the pages its header counts was cut off, as by an interrupted copy.
BZXFileOpenHelper::ErrorCode headerProblem(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return BZXFileOpenHelper::FileNotReadable;
    const qint64 size = file.size();
    if (size == 0)
        return BZXFileOpenHelper::NoError;
    const QByteArray header = file.read(100);
    if (header.size() < 100 || !header.startsWith(QByteArray("SQLite format 3\0", 16)))
        return BZXFileOpenHelper::NotAProject;
    const auto byteAt = [&header](int i) { return quint32(quint8(header.at(i))); };
    const auto wordAt = [&byteAt](int i) { return byteAt(i) << 24 | byteAt(i + 1) << 16 | byteAt(i + 2) << 8 | byteAt(i + 3); };
    const quint32 rawPageSize = byteAt(16) << 8 | byteAt(17);
    const qint64 pageSize = rawPageSize == 1 ? 65536 : rawPageSize;
    // The page count is only kept up to date when both change counters agree.
    const quint32 pages = wordAt(24) == wordAt(92) ? wordAt(28) : 0;
    // A crash in the middle of a commit can leave the file short; SQLite then restores it
    // from the journal beside it, so only a file without one is cut off for good.
    const bool journalled = QFileInfo(path + QStringLiteral("-journal")).size() > 0;
    if (pageSize < 512 || size < pageSize || (pages > 0 && !journalled && size < qint64(pages) * pageSize))
        return BZXFileOpenHelper::Damaged;
    return BZXFileOpenHelper::NoError;
}

QSqlDatabase addOwnConnection(QString *name)
{
    static QMutex mutex;
    static int sequence = 0;
    QMutexLocker locker(&mutex);
    const QString base = QStringLiteral("db_%1").arg(QDateTime::currentMSecsSinceEpoch());
    *name = base;
    while (QSqlDatabase::contains(*name))
        *name = QStringLiteral("%1_%2").arg(base).arg(++sequence);
    return QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), *name);
}

} // namespace

BZXFileOpenHelper::BZXFileOpenHelper(const QUrl &url, bool create) : m_path(url.toLocalFile())
{
    m_database = addOwnConnection(&m_connectionName);
    m_database.setDatabaseName(m_path);
    m_database.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    if (create)
        m_database.open();
}

BZXFileOpenHelper::~BZXFileOpenHelper()
{
    m_database.close();
    m_database = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connectionName);
}

bool BZXFileOpenHelper::openInitialisedDatabase(QSqlDatabase &target)
{
    if (!open()) {
        restore();
        return false;
    }
    target.close();
    target.setDatabaseName(m_path);
    if (!target.open())
        return fail(TargetNotOpened, target.lastError().driverText());
    return true;
}

bool BZXFileOpenHelper::openOrRestore()
{
    const bool opened = open();
    if (!opened)
        restore();
    return opened;
}

QString BZXFileOpenHelper::errorString() const
{
    if (m_errorCode == NoError)
        return QString();
    return QStringLiteral("[%1] %2").arg(int(m_errorCode)).arg(m_errorText);
}

bool BZXFileOpenHelper::executeQuery(const QString &sql, const QVariantList &values)
{
    QSqlQuery query(m_database);
    if (query.prepare(sql)) {
        for (const QVariant &value : values)
            query.addBindValue(value);
        if (query.exec())
            return true;
    }
    debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
    return false;
}

bool BZXFileOpenHelper::inspect()
{
    const QFileInfo info(m_path);
    if (!info.isFile())
        return fail(FileMissing);
    if (!info.isReadable())
        return fail(FileNotReadable);
    const ErrorCode header = headerProblem(m_path);
    if (header != NoError)
        return fail(header);
    // Read-only, so that looking can never write, not even SQLite's own bookkeeping; but a
    // journal left by a crash in the middle of a commit must be played back before anything
    // in the file can be read, and only a connection that may write can do that.
    const bool hotJournal = QFileInfo(m_path + QStringLiteral("-journal")).size() > 0;
    if (!reopen(m_path, !hotJournal))
        return fail(DatabaseNotOpened, m_database.lastError().driverText());
    if (readProblem())
        return false;

    m_version = readDbVersion();
    m_singleQuestion = readSingleQuestion();
    if (m_version > ProjectSchema::currentVersion)
        return fail(VersionTooNew);
    // New or not yet stamped. Anything else in the file is not ours to add tables to.
    if (m_version == -1 && m_singleQuestion == -1 && !holdsOnlyProjectObjects())
        return fail(NotAProject);
    // Without a version entry but with a file kind: written before the version existed.
    if (m_version != -1 && m_version < ProjectSchema::oldestUpgradableVersion)
        return fail(VersionTooOld);
    return true;
}

bool BZXFileOpenHelper::inspectProject()
{
    if (!inspect())
        return false;
    if (m_singleQuestion != -1)
        return true;
    if (QFileInfo(m_path).size() == 0)
        return fail(EmptyFile);
    return fail(NoFileKind);
}

// A file SQLite cannot read as a database, or whose pages are broken.
bool BZXFileOpenHelper::readProblem()
{
    QSqlQuery query(m_database);
    if (query.exec(QStringLiteral("SELECT COUNT(*) FROM sqlite_master")))
        return false;
    const QString code = query.lastError().nativeErrorCode();
    // SQLITE_NOTADB and SQLITE_CORRUPT.
    if (code == QLatin1String("26"))
        fail(NotAProject);
    else if (code == QLatin1String("11"))
        fail(Damaged);
    else
        fail(DatabaseNotOpened, query.lastError().driverText());
    return true;
}

bool BZXFileOpenHelper::open()
{
    if (!inspect())
        return false;
    if (!QFileInfo(m_path).isWritable())
        return fail(FileReadOnly);
    if (!reopen(m_path))
        return fail(DatabaseNotOpened, m_database.lastError().driverText());
    if ((m_version == -1 && m_singleQuestion == -1) || m_version == ProjectSchema::currentVersion)
        return createDatabaseStructure();
    return upgrade(m_version, m_version == -1);
}

int BZXFileOpenHelper::readDbVersion()
{
    return readIntPreference(ProjectSchema::versionKey());
}

int BZXFileOpenHelper::readSingleQuestion()
{
    return readIntPreference(ProjectSchema::singleQuestionKey());
}

int BZXFileOpenHelper::readIntPreference(const QString &key)
{
    const Preference preference = Preference::findById(key, m_database);
    if (!preference.isSaved())
        return -1;
    bool ok = false;
    const int value = preference.value().toInt(&ok);
    return ok ? value : -1;
}

bool BZXFileOpenHelper::holdsOnlyProjectObjects()
{
    QSqlQuery query(m_database);
    if (!query.exec(QStringLiteral("SELECT name FROM sqlite_master")))
        return false;
    const QStringList own = ProjectSchema::objectNames();
    while (query.next()) {
        const QString name = query.value(0).toString();
        if (!name.startsWith(QLatin1String("sqlite_")) && !own.contains(name))
            return false;
    }
    return true;
}

bool BZXFileOpenHelper::upgrade(int version, bool allowOld)
{
    if (version < ProjectSchema::oldestUpgradableVersion && !allowOld)
        return fail(VersionTooOld);
    const bool built = backup() && openMigrationTarget() && createDatabaseStructure() && migrateFromBackup();
    if (!built) {
        discardMigrationTarget();
        return false;
    }
    return replaceProjectWithMigrationTarget();
}

bool BZXFileOpenHelper::backup()
{
    const QString backupPath =
        QStringLiteral("%1.bak_%2").arg(m_path).arg(QDateTime::currentMSecsSinceEpoch());
    // QFile::copy never replaces, so a file already there stays as it is.
    if (!QFile::copy(m_path, backupPath))
        return fail(BackupNotCreated);
    m_backupPath = backupPath;
    return true;
}

bool BZXFileOpenHelper::openMigrationTarget()
{
    QTemporaryFile work(m_path + QStringLiteral(".upgrade_XXXXXX"));
    work.setAutoRemove(false);
    if (!work.open())
        return fail(CleanFileNotOpened, work.errorString());
    m_migrationPath = work.fileName();
    work.close();
    WorkFiles::add(m_migrationPath);
    // The work file becomes the project file: it keeps the project's permissions, not the
    // private ones of a temporary file.
    QFile::setPermissions(m_migrationPath, QFile::permissions(m_path));
    if (!reopen(m_migrationPath))
        return fail(CleanFileNotOpened, m_database.lastError().driverText());
    return true;
}

bool BZXFileOpenHelper::replaceProjectWithMigrationTarget()
{
    m_database.close();
    QString reason;
    if (!replaceFile(m_migrationPath, m_path, &reason)) {
        fail(ProjectNotReplaced, reason);
        discardMigrationTarget();
        return false;
    }
    // Now the project file itself.
    WorkFiles::forget(m_migrationPath);
    m_migrationPath.clear();
    if (!reopen(m_path))
        return fail(DatabaseNotOpened, m_database.lastError().driverText());
    return true;
}

void BZXFileOpenHelper::discardMigrationTarget()
{
    m_database.close();
    if (!m_migrationPath.isEmpty()) {
        WorkFiles::remove(m_migrationPath);
        m_migrationPath.clear();
    }
    m_database.setDatabaseName(m_path);
}

bool BZXFileOpenHelper::createDatabaseStructure()
{
    if (!m_database.transaction())
        return fail(StructureTransactionFailed);

    bool built = createTables();
    if (!built)
        fail(TablesNotCreated);
    else if (!(built = createViews()))
        fail(ViewsNotCreated);
    else if (!(built = createIndexes()))
        fail(IndexesNotCreated);

    fixZelbiParents(m_database);
    deleteOrphanHighlights(m_database);
    deleteOrphanMetadata(m_database);

    if (!built) {
        m_database.rollback();
        return false;
    }
    if (!m_database.commit()) {
        fail(StructureCommitFailed);
        m_database.rollback();
        return false;
    }
    return true;
}

bool BZXFileOpenHelper::createTables()
{
    for (const ProjectSchema::TableEntry &entry : ProjectSchema::tables()) {
        if (!executeQuery(ProjectSchema::createTableStatement(*entry.table)))
            return false;
    }
    return true;
}

bool BZXFileOpenHelper::createViews()
{
    for (const QString &statement : ProjectSchema::viewStatements()) {
        if (!executeQuery(statement))
            return false;
    }
    return true;
}

bool BZXFileOpenHelper::createIndexes()
{
    for (const ProjectSchema::IndexEntry &index : ProjectSchema::indexes()) {
        if (!executeQuery(ProjectSchema::createIndexStatement(index)))
            return false;
    }
    return true;
}

bool BZXFileOpenHelper::migrateFromBackup()
{
    if (!executeQuery(QStringLiteral("ATTACH DATABASE ? AS bak"), {m_backupPath}))
        return fail(BackupNotAttached);

    bool migrated = false;
    if (!m_database.transaction()) {
        fail(MigrationTransactionFailed);
    } else if (!copyTablesFromBackup()) {
        fail(TablesNotMigrated);
        m_database.rollback();
    } else if (!BZXFile::savePreference(ProjectSchema::versionKey(), ProjectSchema::currentVersion, m_database)) {
        fail(VersionNotUpdated);
        m_database.rollback();
    } else if (!m_database.commit()) {
        fail(MigrationCommitFailed);
        m_database.rollback();
    } else {
        migrated = true;
    }
    executeQuery(QStringLiteral("DETACH DATABASE bak"));
    return migrated;
}

bool BZXFileOpenHelper::copyTablesFromBackup()
{
    for (const ProjectSchema::TableEntry &entry : ProjectSchema::tables()) {
        if (entry.optionalInOldFiles && !backupHasTable(entry.table->tableName()))
            continue;
        if (!executeQuery(ProjectSchema::copyFromBackupStatement(*entry.table, entry.columnsNotCopied)))
            return false;
    }
    return true;
}

bool BZXFileOpenHelper::backupHasTable(const QString &tableName)
{
    QSqlQuery query(m_database);
    query.prepare(
        QStringLiteral("SELECT COUNT(*) AS present FROM bak.sqlite_master WHERE type='table' AND name=?"));
    query.addBindValue(tableName);
    return query.exec() && query.next() && query.value(QStringLiteral("present")).toInt() == 1;
}

void BZXFileOpenHelper::restore()
{
    // The project file is replaced only by a complete upgrade, so it is normally still
    // in place; the backup is only brought back when it has gone.
    if (m_backupPath.isEmpty() || !QFileInfo::exists(m_backupPath) || QFileInfo::exists(m_path))
        return;
    m_database.close();
    QFile::copy(m_backupPath, m_path);
}

bool BZXFileOpenHelper::reopen(const QString &databaseName, bool readOnly)
{
    m_database.close();
    m_database.setDatabaseName(databaseName);
    m_database.setConnectOptions(readOnly ? QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000;QSQLITE_OPEN_READONLY")
                                          : QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    return m_database.open();
}

bool BZXFileOpenHelper::fail(ErrorCode code, const QString &detail)
{
    m_errorCode = code;
    m_errorText = QCoreApplication::translate("BZXFileOpenHelper", errorMessage(code));
    if (m_errorText.contains(QLatin1String("%1")))
        m_errorText = m_errorText.arg(detail);
    return false;
}

bool BZXFileOpenHelper::fixZelbiParents(QSqlDatabase db)
{
    QSqlQuery query(db);
    return query.exec(ProjectSchema::fixZelbiParentsStatement());
}

bool BZXFileOpenHelper::deleteOrphanHighlights(QSqlDatabase db)
{
    QSqlQuery query(db);
    return query.exec(ProjectSchema::deleteOrphanHighlightsStatement());
}

bool BZXFileOpenHelper::deleteOrphanMetadata(QSqlDatabase db)
{
    QSqlQuery query(db);
    return query.exec(ProjectSchema::deleteOrphanMetadataStatement());
}
