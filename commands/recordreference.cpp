#include "recordreference.h"

#include "debugquery.h"
#include "group.h"
#include "highlight.h"
#include "memo.h"
#include "question.h"
#include "questionanswer.h"
#include "recordconnection.h"
#include "recordstatements.h"
#include "recordtable.h"
#include "source.h"
#include "sourcemetadata.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"
#include "zelbi.h"

#include <QSqlQuery>

namespace {

const RecordTable &tableOf(RecordReference::Kind kind)
{
    switch (kind) {
    case RecordReference::Zelbi:
        return Zelbi::table();
    case RecordReference::Source:
        return Source::table();
    case RecordReference::Question:
        return Question::table();
    case RecordReference::Answer:
        return QuestionAnswer::table();
    case RecordReference::Memo:
        return Memo::table();
    case RecordReference::MetadataKey:
        return SourceMetadataKey::table();
    case RecordReference::MetadataValue:
        return SourceMetadataValue::table();
    case RecordReference::Metadata:
        return SourceMetadata::table();
    case RecordReference::Group:
        return Group::table();
    }
    return Zelbi::table();
}

} // namespace

const RecordReference *RecordReference::firstMissing(const QList<RecordReference> &references, bool *readFailed)
{
    *readFailed = false;
    const QSqlDatabase db = RecordConnection::resolve(QSqlDatabase());
    for (const RecordReference &reference : references) {
        const RecordTable &table = tableOf(reference.kind);
        // Table and column names come from the record types, never from the data. An import
        // checks every row it writes, so the statement is prepared once per connection.
        QSqlQuery query = RecordStatements::prepared(
                db, QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? LIMIT 1").arg(table.tableName(), table.keyColumn()));
        query.addBindValue(reference.id);
        if (!query.exec()) {
            debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
            query.finish();
            *readFailed = true;
            return &reference;
        }
        const bool held = query.next();
        query.finish();
        if (!held)
            return &reference;
    }
    return nullptr;
}
