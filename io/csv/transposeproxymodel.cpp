#include "transposeproxymodel.h"

TransposeProxyModel::TransposeProxyModel(QObject *parent) : QAbstractProxyModel(parent) {}

void TransposeProxyModel::setSourceModel(QAbstractItemModel *model)
{
    if (sourceModel())
        disconnect(sourceModel(), nullptr, this, nullptr);
    beginResetModel();
    QAbstractProxyModel::setSourceModel(model);
    endResetModel();
    if (!model)
        return;
    connect(model, &QAbstractItemModel::modelAboutToBeReset, this, &TransposeProxyModel::beginResetModel);
    connect(model, &QAbstractItemModel::modelReset, this, &TransposeProxyModel::endResetModel);
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex &topLeft, const QModelIndex &bottomRight) {
                emit dataChanged(mapFromSource(topLeft), mapFromSource(bottomRight));
            });
    connect(model, &QAbstractItemModel::headerDataChanged, this,
            [this](Qt::Orientation orientation, int first, int last) {
                emit headerDataChanged(swapped(orientation), first, last);
            });
}

QModelIndex TransposeProxyModel::index(int row, int column, const QModelIndex &parent) const
{
    if (parent.isValid() || row < 0 || column < 0 || row >= rowCount() || column >= columnCount())
        return QModelIndex();
    return createIndex(row, column);
}

QModelIndex TransposeProxyModel::parent(const QModelIndex &) const
{
    return QModelIndex();
}

int TransposeProxyModel::rowCount(const QModelIndex &parent) const
{
    return sourceModel() && !parent.isValid() ? sourceModel()->columnCount() : 0;
}

int TransposeProxyModel::columnCount(const QModelIndex &parent) const
{
    return sourceModel() && !parent.isValid() ? sourceModel()->rowCount() : 0;
}

QVariant TransposeProxyModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    return sourceModel() ? sourceModel()->headerData(section, swapped(orientation), role) : QVariant();
}

bool TransposeProxyModel::setHeaderData(int section, Qt::Orientation orientation, const QVariant &value, int role)
{
    return sourceModel() && sourceModel()->setHeaderData(section, swapped(orientation), value, role);
}

QModelIndex TransposeProxyModel::mapToSource(const QModelIndex &proxyIndex) const
{
    if (!sourceModel() || !proxyIndex.isValid())
        return QModelIndex();
    return sourceModel()->index(proxyIndex.column(), proxyIndex.row());
}

QModelIndex TransposeProxyModel::mapFromSource(const QModelIndex &sourceIndex) const
{
    if (!sourceIndex.isValid())
        return QModelIndex();
    return index(sourceIndex.column(), sourceIndex.row());
}

Qt::Orientation TransposeProxyModel::swapped(Qt::Orientation orientation)
{
    return orientation == Qt::Horizontal ? Qt::Vertical : Qt::Horizontal;
}
