/*
 * Reads one row of any list model into a map keyed by its role names, using column 0 only. An
 * out-of-range row gives an empty map. The model pointer is dereferenced without a check.
 */
#include "rowvariantmap.h"

#include <QAbstractItemModel>

QVariantMap rowVariantMap(const QAbstractItemModel *model, int row)
{
    QVariantMap map;
    if (row < 0 || row >= model->rowCount())
        return map;
    const QModelIndex index = model->index(row, 0);
    const QHash<int, QByteArray> names = model->roleNames();
    for (auto it = names.cbegin(); it != names.cend(); ++it)
        map.insert(QString::fromUtf8(it.value()), model->data(index, it.key()));
    return map;
}
