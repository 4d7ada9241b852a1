#pragma once

#include "baseproxymodel.h"

#include <QList>

// A proxy whose rows can follow an order of keys set from QML (the user's arrangement)
// instead of a sort role. While manual sorting is on, changes of the source do not
// re-sort the rows: the QML layer rewrites the order, and setting it re-sorts.
class BaseProxyModelWithManualSortBase : public BaseProxyModel
{
    Q_OBJECT
    Q_PROPERTY(bool manualSort READ manualSort WRITE setManualSort NOTIFY manualSortChanged)
    Q_PROPERTY(QList<int> manualSortOrder READ manualSortOrder WRITE setManualSortOrder NOTIFY manualSortOrderChanged)

public:
    explicit BaseProxyModelWithManualSortBase(QObject *parent = nullptr);

    bool manualSort() const { return m_manualSort; }
    void setManualSort(bool on);
    QList<int> manualSortOrder() const { return m_manualSortOrder; }
    void setManualSortOrder(const QList<int> &keys);

    // The keys of the rows in the order the proxy shows them.
    Q_INVOKABLE virtual QList<int> currentSortOrder() const = 0;

signals:
    void manualSortChanged();
    void manualSortOrderChanged();

protected:
    // Sorts column 0 even when the proxy is already sorted that way: QSortFilterProxyModel
    // skips that case while its dynamic sort filter is on, although the sort role or the
    // manual order may have changed since.
    void sortColumnZero(Qt::SortOrder order);
    // The key's first position in the manual order; -1 when absent.
    int manualPosition(int key) const { return m_manualSortOrder.indexOf(key); }

private:
    bool m_manualSort = false;
    QList<int> m_manualSortOrder;
};
