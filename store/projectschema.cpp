#include "projectschema.h"

#include "group.h"
#include "highlight.h"
#include "memo.h"
#include "preference.h"
#include "question.h"
#include "questionanswer.h"
#include "recordtable.h"
#include "source.h"
#include "sourcemetadata.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"
#include "zelbi.h"
#include "zelbigroup.h"
#include "zelbishortcutkey.h"

#include <algorithm>

QString ProjectSchema::versionKey()
{
    return QStringLiteral("___db_version");
}

QString ProjectSchema::singleQuestionKey()
{
    return QStringLiteral("___single_question");
}

const QList<ProjectSchema::TableEntry> &ProjectSchema::tables()
{
    static const QList<TableEntry> entries = {
        {&Preference::table(), {}, false},
        {&Group::table(), {}, false},
        {&Zelbi::table(), {}, false},
        // Link ids carry no meaning of their own, so the copy lets them be numbered anew.
        {&ZelbiGroup::table(), {ZelbiGroup::table().keyColumn()}, false},
        {&Source::table(), {}, false},
        {&Question::table(), {}, false},
        {&QuestionAnswer::table(), {}, false},
        {&Highlight::table(), {}, false},
        // Memos came later than the other tables.
        {&Memo::table(), {}, true},
        {&SourceMetadata::table(), {}, false},
        {&SourceMetadataKey::table(), {}, false},
        {&SourceMetadataValue::table(), {}, false},
        {&ZelbiShortcutKey::table(), {}, false},
    };
    return entries;
}

const QStringList &ProjectSchema::viewStatements()
{
    // Executed verbatim: the record loaders and the report queries rely on these exact
    // column sets, and existing project files hold the same text.
    static const QStringList statements = {
        QStringLiteral(
            "CREATE VIEW IF NOT EXISTS v_answers_metadata_values AS\n"
            "SELECT answerId,\n"
            "       t1.author,\n"
            "       t1.sourceId,\n"
            "       t1.questionId,\n"
            "       t2.*,\n"
            "       t3.*\n"
            "FROM tbl_question_answer AS t1\n"
            "LEFT JOIN tbl_source_metadata AS t2 ON t1.sourceId=t2.sourceId\n"
            "LEFT JOIN tbl_source_metadata_value AS t3 ON t2.valueId=t3.valueId;"),
        QStringLiteral(
            "CREATE VIEW IF NOT EXISTS v_metadata_key_occurrences AS\n"
            "SELECT t1.keyId,\n"
            "       t2.key,\n"
            "       COUNT (DISTINCT t1.sourceId) AS sourcesOccurrences\n"
            "FROM tbl_source_metadata t1\n"
            "INNER JOIN tbl_source_metadata_key t2 ON t1.keyId=t2.keyId\n"
            "GROUP BY t1.keyId;"),
        QStringLiteral(
            "CREATE VIEW IF NOT EXISTS v_metadata_overview_2 AS\n"
            "SELECT t1.*,\n"
            "       t2.key,\n"
            "\n"
            "  (SELECT COUNT(*)\n"
            "   FROM tbl_source) AS sourcesCount,\n"
            "\n"
            "  (SELECT COUNT(*)\n"
            "   FROM tbl_source_metadata AS t3\n"
            "   WHERE t1.valueId=t3.valueId) AS valueOccurrences,\n"
            "\n"
            "  (SELECT COUNT(*)\n"
            "   FROM tbl_source_metadata AS t3\n"
            "   WHERE t3.keyId=t1.keyId) AS keyOccurrences,\n"
            "       t4.sourcesOccurrences\n"
            "FROM tbl_source_metadata_value AS t1\n"
            "LEFT JOIN tbl_source_metadata_key AS t2 ON t1.keyId=t2.keyId\n"
            "INNER JOIN v_metadata_key_occurrences AS t4 ON t1.keyId=t4.keyId;"),
        QStringLiteral(
            "CREATE VIEW IF NOT EXISTS v_highlights_query AS\n"
            "SELECT t1.*,\n"
            "       t1.author AS highlightAuthor,\n"
            "       t2.author AS zelbiAuthor,\n"
            "       t3.level,\n"
            "       t4.keyId,\n"
            "       t4.valueId,\n"
            "       t5.value,\n"
            "       t1.timestamp AS highlightDate,\n"
            "       t2.timestamp AS zelbiDate,\n"
            "       t6.title AS sourceTitle,\n"
            "       t2.color\n"
            "FROM tbl_highlight AS t1\n"
            "LEFT JOIN tbl_zelbi AS t2 ON t1.zelbiId=t2.zelbiId\n"
            "LEFT JOIN tbl_level_zelbi AS t3 ON t1.zelbiId=t3.zelbiId\n"
            "LEFT JOIN tbl_source_metadata AS t4 ON t1.sourceId=t4.sourceId\n"
            "LEFT JOIN tbl_source_metadata_value AS t5 ON t4.valueId=t5.valueId\n"
            "LEFT JOIN tbl_source AS t6 ON t1.sourceId=t6.sourceId;"),
        QStringLiteral(
            "CREATE VIEW IF NOT EXISTS v_highlights_overlapping AS\n"
            "SELECT t1.highlightId AS mainHighlightId,\n"
            "       t2.*,\n"
            "       t2.start+t2.length AS END\n"
            "FROM tbl_highlight AS t1,\n"
            "\n"
            "  (SELECT *\n"
            "   FROM tbl_highlight) AS t2\n"
            "WHERE (((t1.start >= t2.start\n"
            "         AND t1.start < (t2.start+t2.length))\n"
            "        OR (t1.start+t1.length > t2.start\n"
            "            AND t1.start <= (t2.start+t2.length)))\n"
            "       AND t1.sourceId=t2.sourceId\n"
            "       AND t1.questionId=t2.questionId);"),
        QStringLiteral(
            "CREATE VIEW IF NOT EXISTS v_highlights_overlap_ranges AS\n"
            "SELECT mainHighlightId AS highlightId,\n"
            "       MIN\n"
            "  (START) AS\n"
            "START, MAX(END) AS END,\n"
            "       MAX(END)-MIN\n"
            "  (START) AS LENGTH,\n"
            "       sourceId,\n"
            "       questionId\n"
            "FROM v_highlights_overlapping\n"
            "GROUP BY mainHighlightId;"),
        QStringLiteral(
            "CREATE VIEW IF NOT EXISTS v_highlight AS\n"
            "SELECT t1.*,\n"
            "       t2.title AS zelbiTitle,\n"
            "       t3.title AS sourceTitle,\n"
            "       SUBSTR(t4.answer, t1.\n"
            "              START+1, t1.LENGTH) AS quote,\n"
            "       t5.color\n"
            "FROM tbl_highlight t1\n"
            "INNER JOIN tbl_zelbi t2 ON t1.zelbiId=t2.zelbiId\n"
            "INNER JOIN tbl_source t3 ON t1.sourceId=t3.sourceId\n"
            "INNER JOIN tbl_question_answer t4 ON t4.sourceId=t1.sourceId\n"
            "AND t4.questionId=t1.questionId\n"
            "INNER JOIN tbl_zelbi t5 ON t1.zelbiId=t5.zelbiId;"),
        QStringLiteral(
            "CREATE VIEW IF NOT EXISTS v_memo AS\n"
            "SELECT t1.*,\n"
            "       t2.title AS sourceTitle,\n"
            "       SUBSTR(t3.answer, t1.\n"
            "              START+1, t1.LENGTH) AS quote\n"
            "FROM tbl_memo t1\n"
            "INNER JOIN tbl_source t2 ON t1.sourceId=t2.sourceId\n"
            "INNER JOIN tbl_question_answer t3 ON t3.sourceId=t1.sourceId\n"
            "AND t3.questionId=t1.questionId;"),
    };
    return statements;
}

const QList<ProjectSchema::IndexEntry> &ProjectSchema::indexes()
{
    // Without these, every lookup of a zelbi's, a source's or an answer's rows scans the
    // whole table, and the views' joins scan it once per row of the other side.
    static const QList<IndexEntry> entries = {
        {QStringLiteral("idx_highlight_zelbi"), &Highlight::table(), {int(HighlightField::ZelbiId)}},
        {QStringLiteral("idx_highlight_source_question"),
         &Highlight::table(),
         {int(HighlightField::SourceId), int(HighlightField::QuestionId)}},
        {QStringLiteral("idx_memo_source_question"),
         &Memo::table(),
         {int(MemoField::SourceId), int(MemoField::QuestionId)}},
        {QStringLiteral("idx_question_answer_source_question"),
         &QuestionAnswer::table(),
         {int(QuestionAnswerField::SourceId), int(QuestionAnswerField::QuestionId)}},
        {QStringLiteral("idx_source_metadata_source"), &SourceMetadata::table(), {int(SourceMetadataField::SourceId)}},
        {QStringLiteral("idx_source_metadata_key"), &SourceMetadata::table(), {int(SourceMetadataField::KeyId)}},
        {QStringLiteral("idx_source_metadata_value"), &SourceMetadata::table(), {int(SourceMetadataField::ValueId)}},
        {QStringLiteral("idx_source_metadata_value_key"),
         &SourceMetadataValue::table(),
         {int(SourceMetadataValueField::KeyId)}},
        {QStringLiteral("idx_level_zelbi_zelbi"), &ZelbiGroup::table(), {int(ZelbiGroupField::ZelbiId)}},
        {QStringLiteral("idx_zelbi_parent"), &Zelbi::table(), {int(ZelbiField::ParentZelbiId)}},
    };
    return entries;
}

QStringList ProjectSchema::objectNames()
{
    QStringList names;
    for (const TableEntry &entry : tables())
        names << entry.table->tableName();
    // "CREATE VIEW IF NOT EXISTS <name> AS"
    for (const QString &statement : viewStatements())
        names << statement.section(QLatin1Char(' '), 5, 5);
    for (const IndexEntry &index : indexes())
        names << index.name;
    return names;
}

QString ProjectSchema::createTableStatement(const RecordTable &table)
{
    QList<FieldInfo> keys;
    QList<FieldInfo> others;
    for (const FieldInfo &info : table.persistedFieldInfos())
        (info.primaryKey ? keys : others).append(info);
    const auto byColumnName = [](const FieldInfo &a, const FieldInfo &b) { return a.columnName < b.columnName; };
    std::stable_sort(keys.begin(), keys.end(), byColumnName);
    std::stable_sort(others.begin(), others.end(), byColumnName);

    QStringList definitions;
    for (const FieldInfo &info : qAsConst(keys)) {
        QString definition = info.columnName + QLatin1Char(' ') + info.sqlType + QStringLiteral(" PRIMARY KEY");
        if (info.sqlType == QLatin1String("INTEGER"))
            definition += QStringLiteral(" AUTOINCREMENT");
        definitions << definition;
    }
    for (const FieldInfo &info : qAsConst(others))
        definitions << info.columnName + QLatin1Char(' ') + info.sqlType;

    return QStringLiteral("CREATE TABLE IF NOT EXISTS ") + table.tableName() + QStringLiteral(" (\n")
        + definitions.join(QStringLiteral(",\n    ")) + QStringLiteral("\n)");
}

QString ProjectSchema::createIndexStatement(const IndexEntry &index)
{
    QStringList columns;
    for (int field : index.fields)
        columns << index.table->columnName(field);
    return QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 (%3)")
        .arg(index.name, index.table->tableName(), columns.join(QStringLiteral(", ")));
}

QString ProjectSchema::copyFromBackupStatement(const RecordTable &table, const QStringList &excludedColumns)
{
    QStringList columns = table.persistedColumnNames();
    for (const QString &excluded : excludedColumns)
        columns.removeAll(excluded);
    const QString columnList = columns.join(QStringLiteral(", "));
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM bak.%1").arg(table.tableName(), columnList);
}

QString ProjectSchema::fixZelbiParentsStatement()
{
    const QString table = Zelbi::tableName();
    const QString key = Zelbi::columnName(int(ZelbiField::ZelbiId));
    const QString parent = Zelbi::columnName(int(ZelbiField::ParentZelbiId));
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET ") + parent + QStringLiteral("=-1 WHERE ") + key
        + QLatin1Char('=') + parent + QStringLiteral(" OR ") + parent + QStringLiteral("<-1 OR ") + parent
        + QStringLiteral(" NOT IN (SELECT ") + key + QStringLiteral(" FROM ") + table + QLatin1Char(')');
}

QString ProjectSchema::deleteOrphanHighlightsStatement()
{
    const QString zelbiId = Zelbi::columnName(int(ZelbiField::ZelbiId));
    const QString sourceId = Source::columnName(int(SourceField::SourceId));
    return QStringLiteral("DELETE FROM ") + Highlight::tableName() + QStringLiteral(" WHERE ")
        + Highlight::columnName(int(HighlightField::ZelbiId)) + QStringLiteral(" NOT IN (SELECT ") + zelbiId
        + QStringLiteral(" FROM ") + Zelbi::tableName() + QStringLiteral(") OR ")
        + Highlight::columnName(int(HighlightField::SourceId)) + QStringLiteral(" NOT IN (SELECT ") + sourceId
        + QStringLiteral(" FROM ") + Source::tableName() + QLatin1Char(')');
}

QString ProjectSchema::deleteOrphanMetadataStatement()
{
    const QString sourceId = Source::columnName(int(SourceField::SourceId));
    return QStringLiteral("DELETE FROM ") + SourceMetadata::tableName() + QStringLiteral(" WHERE ")
        + SourceMetadata::columnName(int(SourceMetadataField::SourceId)) + QStringLiteral(" NOT IN (SELECT ")
        + sourceId + QStringLiteral(" FROM ") + Source::tableName() + QLatin1Char(')');
}
