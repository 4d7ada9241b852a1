/*
 * Row look-ups go through the shared rowVariantMap helper, so proxy rows reach QML as role-name
 * maps.
 */
#include "baseproxymodel.h"

#include "rowvariantmap.h"

BaseProxyModel::BaseProxyModel(QObject *parent) : QSortFilterProxyModel(parent) {}

QVariantMap BaseProxyModel::get(int index) const
{
    return rowVariantMap(this, index);
}

QVariantList BaseProxyModel::getAllItems() const
{
    QVariantList items;
    const int rows = rowCount();
    // Reserving once avoids regrowing the list row by row.
    items.reserve(rows);
    for (int row = 0; row < rows; ++row)
        items.append(get(row));
    return items;
}
