/*
 * Tracks which undo batches are open, so the store and the list models can ask whether to emit
 * per-record signals or refresh, and each batch announces its end once. The answer-level batches
 * keep (source, question) pairs in two lists; the zelbi, metadata and source batches are single
 * flags. Every read and write goes through a small helper that takes the recursive mutex and
 * releases it on return. Each begin and end method calls such a helper first and emits only
 * afterwards, so no signal leaves while the helper holds the lock. Finished signals go through
 * DeferredSignals; only the start of a zelbi batch is emitted at once.
 */
#include "batchoperationmanager.h"

#include "deferredsignals.h"

#include <QMutexLocker>

BatchOperationManager::BatchOperationManager(QObject *parent) : QObject(parent) {}

bool BatchOperationManager::mayEmitFor(int sourceId, int questionId) const
{
    // False while a zelbi batch runs or the pair is in either list; the metadata and source flags
    // play no part here.
    QMutexLocker locker(&m_mutex);
    const Pair pair(sourceId, questionId);
    return !m_zelbisBatchActive && !hasEditAnswerBatch(pair) && !hasHighlightsBatch(pair);
}

bool BatchOperationManager::isIdle() const
{
    // The metadata and source flags are not checked, so the manager counts as idle while only
    // those batches run.
    QMutexLocker locker(&m_mutex);
    return !m_zelbisBatchActive && m_editAnswerPairs.isEmpty() && m_highlightsBatchPairs.isEmpty();
}

bool BatchOperationManager::zelbisBatchActive() const
{
    QMutexLocker locker(&m_mutex);
    return m_zelbisBatchActive;
}

bool BatchOperationManager::metadataBatchActive() const
{
    QMutexLocker locker(&m_mutex);
    return m_metadataBatchActive;
}

bool BatchOperationManager::sourcesBatchActive() const
{
    QMutexLocker locker(&m_mutex);
    return m_sourcesBatchActive;
}

void BatchOperationManager::addPair(QList<Pair> &pairs, const Pair &pair)
{
    QMutexLocker locker(&m_mutex);
    // A pair begun twice is stored once, so a single end removes it.
    if (!pairs.contains(pair))
        pairs.append(pair);
}

bool BatchOperationManager::removePair(QList<Pair> &pairs, const Pair &pair)
{
    QMutexLocker locker(&m_mutex);
    // removeOne returns false for a pair that is not listed, and the end methods use that to stay
    // silent.
    return pairs.removeOne(pair);
}

bool BatchOperationManager::setFlag(bool &flag, bool value)
{
    QMutexLocker locker(&m_mutex);
    // Reports no change when the flag already has the value, so a second begin or end neither
    // emits nor posts.
    if (flag == value)
        return false;
    flag = value;
    return true;
}

void BatchOperationManager::beginEditAnswer(int sourceId, int questionId)
{
    addPair(m_editAnswerPairs, Pair(sourceId, questionId));
}

void BatchOperationManager::endEditAnswer(int sourceId, int questionId)
{
    // Posted only when the pair was actually listed, so ending an unknown pair emits nothing.
    if (removePair(m_editAnswerPairs, Pair(sourceId, questionId)))
        DeferredSignals::post([this, sourceId, questionId] { emit editAnswerFinished(sourceId, questionId); });
}

void BatchOperationManager::beginHighlightsBatch(int sourceId, int questionId)
{
    addPair(m_highlightsBatchPairs, Pair(sourceId, questionId));
}

void BatchOperationManager::endHighlightsBatch(int sourceId, int questionId)
{
    if (removePair(m_highlightsBatchPairs, Pair(sourceId, questionId)))
        DeferredSignals::post(
                [this, sourceId, questionId] { emit highlightsBatchUpdateFinished(sourceId, questionId); });
}

bool BatchOperationManager::beginZelbisBatch()
{
    // setFlag has released the mutex by the time this emits. Example: begin, begin, end gives
    // true, false, true; only the first begin emits.
    const bool changed = setFlag(m_zelbisBatchActive, true);
    if (changed)
        emit aboutToBatchUpdateZelbis();
    return changed;
}

bool BatchOperationManager::endZelbisBatch()
{
    const bool changed = setFlag(m_zelbisBatchActive, false);
    if (changed)
        DeferredSignals::post([this] { emit batchUpdateZelbisFinished(); });
    return changed;
}

bool BatchOperationManager::beginMetadataBatch()
{
    return setFlag(m_metadataBatchActive, true);
}

bool BatchOperationManager::endMetadataBatch()
{
    const bool changed = setFlag(m_metadataBatchActive, false);
    if (changed)
        DeferredSignals::post([this] { emit metadataBatchUpdateFinished(); });
    return changed;
}

bool BatchOperationManager::beginSourcesBatch()
{
    return setFlag(m_sourcesBatchActive, true);
}

bool BatchOperationManager::endSourcesBatch()
{
    const bool changed = setFlag(m_sourcesBatchActive, false);
    if (changed)
        DeferredSignals::post([this] { emit sourcesBatchUpdateFinished(); });
    return changed;
}
