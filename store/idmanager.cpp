#include "idmanager.h"

#include "group.h"
#include "highlight.h"
#include "memo.h"
#include "question.h"
#include "questionanswer.h"
#include "recordconnection.h"
#include "source.h"
#include "sourcemetadata.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"
#include "zelbi.h"
#include "zelbigroup.h"

#include <QSqlQuery>

namespace {

// Seeded from the tables, not from the highlight and memo views: a row the views leave
// out still holds its id, and a new record must never collide with it.
const RecordTable &tableOf(IdManager::Counter counter)
{
    switch (counter) {
    case IdManager::Counter::Zelbi: return Zelbi::table();
    case IdManager::Counter::ZelbiGroup: return ZelbiGroup::table();
    case IdManager::Counter::Group: return Group::table();
    case IdManager::Counter::Highlight: return Highlight::table();
    case IdManager::Counter::Memo: return Memo::table();
    case IdManager::Counter::Question: return Question::table();
    case IdManager::Counter::Answer: return QuestionAnswer::table();
    case IdManager::Counter::Source: return Source::table();
    case IdManager::Counter::SourceMetadata: return SourceMetadata::table();
    case IdManager::Counter::SourceMetadataKey: return SourceMetadataKey::table();
    case IdManager::Counter::SourceMetadataValue: return SourceMetadataValue::table();
    }
    Q_UNREACHABLE();
}

} // namespace

IdManager &IdManager::instance()
{
    static IdManager manager;
    return manager;
}

int IdManager::next(Counter counter)
{
    return m_counters[size_t(counter)].fetchAndAddOrdered(1) + 1;
}

int IdManager::max(Counter counter) const
{
    return m_counters[size_t(counter)].loadAcquire();
}

void IdManager::reload(bool fromDatabase, QSqlDatabase db)
{
    for (int i = 0; i < counterCount; ++i)
        m_counters[size_t(i)].storeRelease(fromDatabase ? maxIdFromDatabase(Counter(i), db) : 0);
}

int IdManager::maxIdFromDatabase(Counter counter, QSqlDatabase db)
{
    const RecordTable &table = tableOf(counter);
    QSqlQuery query(RecordConnection::resolve(db));
    if (!query.exec(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(table.keyColumn(), table.tableName())))
        return 0;
    return query.next() ? query.value(0).toInt() : 0;
}
