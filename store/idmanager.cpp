#include "idmanager.h"

#include "debugquery.h"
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
#include <QtDebug>

#include <limits>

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
    QAtomicInt &value = m_counters[size_t(counter)];
    for (;;) {
        const int current = value.loadAcquire();
        if (current >= std::numeric_limits<int>::max()) {
            qWarning() << "No id left for a new record of counter" << int(counter);
            return -1;
        }
        if (value.testAndSetOrdered(current, current + 1))
            return current + 1;
    }
}

int IdManager::max(Counter counter) const
{
    return m_counters[size_t(counter)].loadAcquire();
}

IdManager::Counters IdManager::counters() const
{
    Counters values {};
    for (int i = 0; i < counterCount; ++i)
        values[size_t(i)] = m_counters[size_t(i)].loadAcquire();
    return values;
}

void IdManager::giveBack(const Counters &before, const Counters &drawn)
{
    for (int i = 0; i < counterCount; ++i) {
        if (before[size_t(i)] < drawn[size_t(i)])
            m_counters[size_t(i)].testAndSetOrdered(drawn[size_t(i)], before[size_t(i)]);
    }
}

bool IdManager::reload(bool fromDatabase, QSqlDatabase db)
{
    bool ok = true;
    Counters values {};
    for (int i = 0; fromDatabase && i < counterCount; ++i) {
        values[size_t(i)] = maxIdFromDatabase(Counter(i), db);
        ok = ok && values[size_t(i)] >= 0;
    }
    if (!ok) {
        qWarning() << "The id counters could not be seeded from the project";
        values.fill(std::numeric_limits<int>::max());
    }
    for (int i = 0; i < counterCount; ++i)
        m_counters[size_t(i)].storeRelease(values[size_t(i)]);
    return ok;
}

int IdManager::maxIdFromDatabase(Counter counter, QSqlDatabase db)
{
    const RecordTable &table = tableOf(counter);
    QSqlQuery query(RecordConnection::resolve(db));
    if (!query.exec(QStringLiteral("SELECT COALESCE(MAX(%1), 0) FROM %2").arg(table.keyColumn(), table.tableName()))
        || !query.next()) {
        debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
        return -1;
    }
    // Read wide: a key beyond the int range must not come out wrapped to a small number.
    const qint64 largest = query.value(0).toLongLong();
    return int(qBound<qint64>(0, largest, std::numeric_limits<int>::max()));
}
