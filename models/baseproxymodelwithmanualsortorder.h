#pragma once

#include "baseproxymodelwithmanualsortbase.h"

// The typed layer over a record list model M of records T with int keys: it maps proxy
// rows to record keys and, while manual sorting is on, orders rows by their key's
// position in the manual order. Records are read through M::at, which copies the row
// under the model's mutex, since the model may be patched from a worker thread.
template <class M, class T>
class BaseProxyModelWithManualSortOrder : public BaseProxyModelWithManualSortBase
{
public:
    explicit BaseProxyModelWithManualSortOrder(M *source, QObject *parent = nullptr)
        : BaseProxyModelWithManualSortBase(parent), m_source(source)
    {
        setSourceModel(source);
    }

    M *typedSourceModel() const { return m_source; }

    QList<int> currentSortOrder() const override
    {
        QList<int> keys;
        const int rows = rowCount();
        for (int row = 0; row < rows; ++row) {
            const QModelIndex sourceIndex = mapToSource(index(row, 0));
            if (sourceIndex.isValid())
                keys.append(keyAtSourceRow(sourceIndex.row()));
        }
        return keys;
    }

protected:
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override
    {
        if (!manualSort())
            return QSortFilterProxyModel::lessThan(left, right);
        return lessThanByManualOrder(left, right);
    }

    // Keys missing from the manual order come first (position -1) and, the sort being
    // stable, keep their relative order.
    bool lessThanByManualOrder(const QModelIndex &left, const QModelIndex &right) const
    {
        return manualPosition(keyAtSourceRow(left.row())) < manualPosition(keyAtSourceRow(right.row()));
    }

    // A copy of the record at the source row; the empty record out of range.
    T recordAtSourceRow(int sourceRow) const { return m_source ? m_source->at(sourceRow) : T(); }
    int keyAtSourceRow(int sourceRow) const { return recordAtSourceRow(sourceRow).id(); }
    int keyAt(const QModelIndex &proxyIndex) const
    {
        const QModelIndex sourceIndex = mapToSource(proxyIndex);
        return sourceIndex.isValid() ? keyAtSourceRow(sourceIndex.row()) : T().id();
    }

private:
    M *m_source;
};
