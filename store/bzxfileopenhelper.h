#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QUrl>
#include <QVariantList>

// Prepares a project file before the program works on it through its own connections:
// checks access, format version and file kind, creates what is missing, repairs dangling
// references and upgrades older formats. Lives on the caller's stack for one file
// operation and works on a private named connection.
//
// An upgrade keeps a copy of the old file beside it ("<file>.bak_<ms>") and builds the
// new format in a temporary file next to the project; the project file is replaced only
// once the new one is complete, so a failed upgrade leaves it as it was.
class BZXFileOpenHelper
{
public:
    enum ErrorCode {
        NoError = 0,
        FileMissing = 101,
        FileNotReadable = 102,
        FileReadOnly = 103,
        BackupNotCreated = 104,
        BackupSourceNotRemoved = 105,
        ProjectNotReplaced = 106,
        DatabaseNotOpened = 201,
        StructureTransactionFailed = 202,
        TablesNotCreated = 203,
        ViewsNotCreated = 204,
        StructureCommitFailed = 205,
        BackupNotAttached = 206,
        MigrationTransactionFailed = 207,
        TablesNotMigrated = 208,
        VersionNotUpdated = 209,
        MigrationCommitFailed = 210,
        BackupNotOpened = 211,
        CleanFileNotOpened = 212,
        TargetNotOpened = 213,
        IndexesNotCreated = 214,
        VersionTooNew = 301,
        VersionTooOld = 302,
        NotAProject = 303,
        EmptyFile = 304,
        Damaged = 305,
        NoFileKind = 306,
    };

    // With create set, the file is created (empty) when there is none.
    BZXFileOpenHelper(const QUrl &url, bool create);
    ~BZXFileOpenHelper();
    BZXFileOpenHelper(const BZXFileOpenHelper &) = delete;
    BZXFileOpenHelper &operator=(const BZXFileOpenHelper &) = delete;

    // Prepares the file, then reopens target on it.
    bool openInitialisedDatabase(QSqlDatabase &target);
    // Prepares the file; the caller opens it on a connection of its own.
    bool openOrRestore();
    // Only reads, on a read-only connection: whether the file is one this program can open
    // (it exists, can be read, is whole, and is a project of a format it reads or
    // upgrades, or an empty file). Whether it may be written is not asked here. A refused
    // file is left exactly as it was; the connection stays open for reading
    // (database()) until the helper prepares the file or goes.
    bool inspect();
    // inspect(), and the file must hold a project already: an empty file, or one without
    // the file-kind entry, is refused too.
    bool inspectProject();
    QSqlDatabase database() const { return m_database; }

    // "[code] text" of the last failure; empty while nothing failed.
    QString errorString() const;
    // The text alone, as a user reads it.
    QString errorText() const { return m_errorText; }
    ErrorCode errorCode() const { return m_errorCode; }
    // The file-kind preference as inspect() read it; -1 when the file has none.
    int singleQuestion() const { return m_singleQuestion; }
    // The format version as inspect() read it; -1 when the file has none.
    int version() const { return m_version; }
    QString backupPath() const { return m_backupPath; }

    bool executeQuery(const QString &sql, const QVariantList &values = QVariantList());

private:
    bool open();
    int readDbVersion();
    int readSingleQuestion();
    int readIntPreference(const QString &key);
    bool holdsOnlyProjectObjects();
    bool upgrade(int version, bool allowOld);
    bool backup();
    bool openMigrationTarget();
    bool replaceProjectWithMigrationTarget();
    void discardMigrationTarget();
    bool createDatabaseStructure();
    bool createTables();
    bool createViews();
    bool createIndexes();
    bool migrateFromBackup();
    bool copyTablesFromBackup();
    bool backupHasTable(const QString &tableName);
    void restore();
    bool reopen(const QString &databaseName, bool readOnly = false);
    bool readProblem();
    bool fail(ErrorCode code, const QString &detail = QString());

    static bool fixZelbiParents(QSqlDatabase db);
    static bool deleteOrphanHighlights(QSqlDatabase db);
    static bool deleteOrphanMetadata(QSqlDatabase db);

    QString m_path;
    QString m_backupPath;
    QString m_connectionName;
    QSqlDatabase m_database;
    ErrorCode m_errorCode = NoError;
    QString m_errorText;
    QString m_migrationPath;  // the upgrade's work file while it is being built
    int m_version = -1;       // as inspect() read them; -1 when absent
    int m_singleQuestion = -1;
};
