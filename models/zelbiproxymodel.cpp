/*
 * Filters the zelbi model to the zelbis whose parent is parentZelbiId and turns a sort type into a
 * sort role and a direction. The count signal follows every row insertion, removal and reset of
 * the proxy.
 */
#include "zelbiproxymodel.h"

#include "batchoperationmanager.h"
#include "bzxfile.h"

ZelbiProxyModel::ZelbiProxyModel(QObject *parent)
    : BaseProxyModelWithManualSortOrder(qobject_cast<ZelbiModel *>(BZXFile::instance()->getZelbiModel()), parent)
{
    connect(this, &QAbstractItemModel::rowsInserted, this, &ZelbiProxyModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &ZelbiProxyModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &ZelbiProxyModel::countChanged);
    BatchOperationManager *batches = BZXFile::instance()->operationManager();
    connect(batches, &BatchOperationManager::aboutToBatchUpdateZelbis, this,
            &ZelbiProxyModel::onSourceModelBatchUpdateBegin);
    connect(batches, &BatchOperationManager::batchUpdateZelbisFinished, this,
            &ZelbiProxyModel::onSourceModelBatchUpdateFinished);
}

void ZelbiProxyModel::setParentZelbiId(int id)
{
    if (id == m_parentZelbiId)
        return;
    m_parentZelbiId = id;
    // The proxy re-filters at once, and the match is exact, so the default of -1 keeps only the
    // zelbis whose stored parent id is -1.
    invalidateFilter();
    emit parentZelbiIdChanged();
}

void ZelbiProxyModel::setSortType(int type)
{
    if (type == m_sortType)
        return;
    m_sortType = type;
    emit sortTypeChanged();
    // The first role bit that is set wins, and bit 0 gives the direction: 9 sorts by timestamp
    // descending, and 5 sorts by title descending. ManualSort and NoSort set no role bit, so the
    // role stays 0 and the order ascending.
    int role = 0;
    if (type & ByTitle)
        role = int(ZelbiField::Title);
    else if (type & ByTimestamp)
        role = int(ZelbiField::Timestamp);
    else if (type & ByNumberOfHighlights)
        role = ZelbiModel::HighlightsCountRole;
    setSortRole(role);
    sortColumnZero((type & 1) ? Qt::DescendingOrder : Qt::AscendingOrder);
}

void ZelbiProxyModel::sort(int column, Qt::SortOrder order)
{
    BaseProxyModelWithManualSortOrder::sort(column, order);
}

void ZelbiProxyModel::onSourceModelBatchUpdateBegin() {}

void ZelbiProxyModel::onSourceModelBatchUpdateFinished() {}

bool ZelbiProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    Q_UNUSED(sourceParent)
    return recordAtSourceRow(sourceRow).parentZelbiId() == m_parentZelbiId;
}
