#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class RecordTable;

// The project file format: the tables (built from the records' field tables), the views,
// the secondary indexes, the repairs made on every open and the statements that carry
// tables over from a backup.
namespace ProjectSchema {

// The format this program writes; files of a later format are refused.
constexpr int currentVersion = 5;
// The oldest format that can still be upgraded.
constexpr int oldestUpgradableVersion = 3;

QString versionKey();
QString singleQuestionKey();

// One table of the format with what its migration leaves out.
struct TableEntry
{
    const RecordTable *table;
    QStringList columnsNotCopied;  // renumbered on copy
    bool optionalInOldFiles;       // older files may lack it; its copy is then skipped
};

// The thirteen tables in creation (and copy) order.
const QList<TableEntry> &tables();
// The eight view statements, in creation order; later views build on earlier ones.
const QStringList &viewStatements();
// A secondary index on columns the store's queries and the views filter or join by. Indexes
// hold no data of their own: files without them are still of the current format, and every
// open adds the missing ones.
struct IndexEntry
{
    QString name;
    const RecordTable *table;
    QList<int> fields;  // the table's fields, in index column order
};

// The secondary indexes, in creation order.
const QList<IndexEntry> &indexes();
// Names of every table, view and index the format defines.
QStringList objectNames();

// "CREATE TABLE IF NOT EXISTS": key columns first, then the others, each group ordered by
// column name (UTF-16 code units), so the column order does not depend on field order.
QString createTableStatement(const RecordTable &table);
// "CREATE INDEX IF NOT EXISTS": an index of the same name that is already there is kept.
QString createIndexStatement(const IndexEntry &index);
// Copies the table from the database attached as "bak"; keys are kept unless excluded.
QString copyFromBackupStatement(const RecordTable &table, const QStringList &excludedColumns);

// Repairs of dangling references made on every open.
QString fixZelbiParentsStatement();
QString deleteOrphanHighlightsStatement();
QString deleteOrphanMetadataStatement();

} // namespace ProjectSchema
