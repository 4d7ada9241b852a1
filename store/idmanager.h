#pragma once

#include <QAtomicInt>
#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <array>

// Hands out the integer keys of new records, one counter per record type, seeded from
// the open project's largest stored keys and zeroed on close. The counters are atomic:
// the undo worker, the imports and the GUI thread draw from them concurrently. An id
// handed out is only a proposal: a new record is inserted, never saved over a row, so a
// key taken in the file meanwhile fails that write instead of replacing the row.
class IdManager
{
    Q_GADGET

public:
    enum class Counter {
        Zelbi,
        ZelbiGroup,
        Group,
        Highlight,
        Memo,
        Question,
        Answer,
        Source,
        SourceMetadata,
        SourceMetadataKey,
        SourceMetadataValue,
    };
    static constexpr int counterCount = 11;
    using Counters = std::array<int, counterCount>;

    static IdManager &instance();

    Q_INVOKABLE int nextZelbiId() { return next(Counter::Zelbi); }
    Q_INVOKABLE int maxZelbiId() const { return max(Counter::Zelbi); }
    Q_INVOKABLE int nextHighlightId() { return next(Counter::Highlight); }
    Q_INVOKABLE int maxHighlightId() const { return max(Counter::Highlight); }
    Q_INVOKABLE int nextMemoId() { return next(Counter::Memo); }
    Q_INVOKABLE int maxMemoId() const { return max(Counter::Memo); }
    Q_INVOKABLE int nextSourceId() { return next(Counter::Source); }
    Q_INVOKABLE int maxSourceId() const { return max(Counter::Source); }
    Q_INVOKABLE int nextQuestionId() { return next(Counter::Question); }
    Q_INVOKABLE int maxQuestionId() const { return max(Counter::Question); }
    Q_INVOKABLE int nextAnswerId() { return next(Counter::Answer); }
    Q_INVOKABLE int maxAnswerId() const { return max(Counter::Answer); }
    Q_INVOKABLE int nextSourceMetadataId() { return next(Counter::SourceMetadata); }
    Q_INVOKABLE int maxSourceMetadataId() const { return max(Counter::SourceMetadata); }
    Q_INVOKABLE int nextSourceMetadataKeyId() { return next(Counter::SourceMetadataKey); }
    Q_INVOKABLE int maxSourceMetadataKeyId() const { return max(Counter::SourceMetadataKey); }
    Q_INVOKABLE int nextSourceMetadataValueId() { return next(Counter::SourceMetadataValue); }
    Q_INVOKABLE int maxSourceMetadataValueId() const { return max(Counter::SourceMetadataValue); }
    Q_INVOKABLE int nextZelbiGroupId() { return next(Counter::ZelbiGroup); }
    Q_INVOKABLE int maxZelbiGroupId() const { return max(Counter::ZelbiGroup); }
    Q_INVOKABLE int nextGroupId() { return next(Counter::Group); }
    Q_INVOKABLE int maxGroupId() const { return max(Counter::Group); }

    // The counter's next id; -1 once the counter has reached the largest id a key holds
    // (ids are never wrapped around onto the ones in use).
    int next(Counter counter);
    int max(Counter counter) const;

    Counters counters() const;
    // Sets back each counter that still holds its value in drawn to the one in before: the
    // ids drawn in between, by an edit that then wrote nothing, are handed out again. A
    // counter drawn from since is left alone.
    void giveBack(const Counters &before, const Counters &drawn);

    // Seeds every counter from the project (true) or zeroes them all (false). False when a
    // seeding query failed: the counters would then hand out ids the file already holds,
    // so the project must not be edited (they are all left at the largest id, refusing).
    bool reload(bool fromDatabase, QSqlDatabase db = QSqlDatabase());
    // The largest stored key of the counter's table, capped at the largest id a key holds;
    // 0 for an empty table; -1 when the query failed.
    static int maxIdFromDatabase(Counter counter, QSqlDatabase db = QSqlDatabase());

private:
    IdManager() = default;

    std::array<QAtomicInt, counterCount> m_counters {};
};
