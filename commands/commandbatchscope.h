#pragma once

#include <QList>
#include <QPair>

class BatchOperationManager;

// Holds back the store's per-record signals while a command that changes many records
// runs, and announces the end once. Opened on construction and closed on destruction, so
// every exit of a redo or undo closes what it opened. A scope closes only the zelbi batch
// it opened itself: an enclosing command that already holds it keeps it to its own end.
class CommandBatchScope
{
public:
    using Pair = QPair<int, int>;

    CommandBatchScope(BatchOperationManager *manager, const QList<Pair> &highlightPairs, bool zelbis);
    ~CommandBatchScope();
    CommandBatchScope(const CommandBatchScope &) = delete;
    CommandBatchScope &operator=(const CommandBatchScope &) = delete;

private:
    BatchOperationManager *m_manager = nullptr;
    QList<Pair> m_pairs;
    bool m_ownsZelbisBatch = false;
};
