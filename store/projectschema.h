#pragma once

#include <QList>
#include <QString>
#include <QStringList>

class RecordTable;

// The project file format: the tables (built from the records' field tables), the views,
// the repairs made on every open and the statements that carry tables over from a backup.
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
// Names of every table and view the format defines.
QStringList objectNames();

// "CREATE TABLE IF NOT EXISTS": key columns first, then the others, each group ordered by
// column name (UTF-16 code units), so the column order does not depend on field order.
QString createTableStatement(const RecordTable &table);
// Copies the table from the database attached as "bak"; keys are kept unless excluded.
QString copyFromBackupStatement(const RecordTable &table, const QStringList &excludedColumns);

// Repairs of dangling references made on every open.
QString fixZelbiParentsStatement();
QString deleteOrphanHighlightsStatement();
QString deleteOrphanMetadataStatement();

} // namespace ProjectSchema
