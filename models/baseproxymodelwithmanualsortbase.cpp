#include "baseproxymodelwithmanualsortbase.h"

BaseProxyModelWithManualSortBase::BaseProxyModelWithManualSortBase(QObject *parent) : BaseProxyModel(parent) {}

void BaseProxyModelWithManualSortBase::setManualSort(bool on)
{
    if (on == m_manualSort)
        return;
    m_manualSort = on;
    // A manual order only changes when QML sets it; re-sorting on every source change
    // would undo the user's arrangement with the sort role's order.
    setDynamicSortFilter(!on);
    emit manualSortChanged();
    if (!on && sortRole() == 0)
        return;
    sortColumnZero(Qt::AscendingOrder);
}

void BaseProxyModelWithManualSortBase::setManualSortOrder(const QList<int> &keys)
{
    const bool changed = keys != m_manualSortOrder;
    if (changed)
        m_manualSortOrder = keys;
    if (m_manualSort)
        sortColumnZero(Qt::AscendingOrder);
    if (changed)
        emit manualSortOrderChanged();
}

void BaseProxyModelWithManualSortBase::sortColumnZero(Qt::SortOrder order)
{
    const bool dynamic = dynamicSortFilter();
    if (dynamic && sortColumn() == 0 && sortOrder() == order) {
        setDynamicSortFilter(false);
        sort(0, order);
        setDynamicSortFilter(true);
        return;
    }
    sort(0, order);
}
