/*
 * On construction, opens a highlight batch for each pair and, on request, tries to open the zelbi
 * batch. On destruction, closes the zelbi batch first and then the highlight batches in the same
 * order they were opened. With a null manager, both steps do nothing.
 */
#include "commandbatchscope.h"

#include "batchoperationmanager.h"

CommandBatchScope::CommandBatchScope(BatchOperationManager *manager, const QList<Pair> &highlightPairs, bool zelbis)
    : m_manager(manager)
    , m_pairs(highlightPairs)
{
    if (!m_manager)
        return;
    for (const Pair &pair : m_pairs)
        m_manager->beginHighlightsBatch(pair.first, pair.second);
    if (zelbis)
        m_ownsZelbisBatch = m_manager->beginZelbisBatch();
}

CommandBatchScope::~CommandBatchScope()
{
    if (!m_manager)
        return;
    if (m_ownsZelbisBatch)
        m_manager->endZelbisBatch();
    for (const Pair &pair : m_pairs)
        m_manager->endHighlightsBatch(pair.first, pair.second);
}
