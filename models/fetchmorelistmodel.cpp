/*
 * Shows only a leading part of a source model, a window that views extend through fetchMore(). The
 * window starts with up to InitialRows rows, and each fetchMore() adds up to FetchRows while
 * canFetchMore() sees source rows beyond it. Rows are read straight from the source at the same
 * row number. Of the source's signals, only its reset and its destruction are followed. A reset
 * brings the window back to the initial count, and destruction empties it.
 */
#include "fetchmorelistmodel.h"

const int FetchMoreListModel::InitialRows = 20;
const int FetchMoreListModel::FetchRows = 100;

FetchMoreListModel::FetchMoreListModel(QObject *parent) : QAbstractListModel(parent) {}

int FetchMoreListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_count;
}

QVariant FetchMoreListModel::data(const QModelIndex &index, int role) const
{
    // The source may have lost rows without a reset, which the window does not follow.
    if (!m_source || !index.isValid() || index.column() != 0 || index.row() >= m_count)
        return QVariant();
    return m_source->data(m_source->index(index.row(), 0), role);
}

QHash<int, QByteArray> FetchMoreListModel::roleNames() const
{
    // Role names come from the source so QML delegates can use its roles; without a source the
    // list model's default names apply.
    return m_source ? m_source->roleNames() : QAbstractListModel::roleNames();
}

void FetchMoreListModel::setSourceModel(QAbstractItemModel *model)
{
    // Setting the same source again leaves the window as it is, without a reset.
    if (model == m_source)
        return;
    beginResetModel();
    disconnect(m_resetConnection);
    disconnect(m_destroyedConnection);
    m_source = model;
    // The window restarts small: a source of 7 rows gives 7, one of 50 gives 20.
    m_count = initialCount();
    if (model) {
        m_resetConnection = connect(model, &QAbstractItemModel::modelReset, this, &FetchMoreListModel::onSourceReset);
        // The QML layer owns the source; a window left on a deleted one would read freed memory.
        m_destroyedConnection =
                connect(model, &QObject::destroyed, this, &FetchMoreListModel::onSourceDestroyed);
    }
    endResetModel();
    emit sourceModelChanged();
}

bool FetchMoreListModel::canFetchMore() const
{
    return m_source && m_count < m_source->rowCount();
}

void FetchMoreListModel::fetchMore()
{
    if (!m_source)
        return;
    // Grows by at most FetchRows: with 250 source rows and 120 shown, rows 120 to 219 are added,
    // and the next call adds the last 30.
    const int more = qMin(m_source->rowCount() - m_count, FetchRows);
    if (more <= 0)
        return;
    beginInsertRows(QModelIndex(), m_count, m_count + more - 1);
    m_count += more;
    endInsertRows();
}

int FetchMoreListModel::initialCount() const
{
    return m_source ? qBound(0, m_source->rowCount(), InitialRows) : 0;
}

void FetchMoreListModel::onSourceReset()
{
    const int newCount = initialCount();
    const int oldCount = m_count;
    // From an empty window a plain reset is enough. Otherwise the change in size is reported as
    // rows inserted or removed at the end, and the rows kept are marked changed, since their
    // source content may differ after the reset.
    if (oldCount == 0) {
        beginResetModel();
        m_count = newCount;
        endResetModel();
    } else if (oldCount == newCount) {
        // An empty role list means every role changed.
        emit dataChanged(index(0, 0), index(newCount - 1, 0), {});
    } else if (oldCount < newCount) {
        beginInsertRows(QModelIndex(), oldCount, newCount - 1);
        m_count = newCount;
        endInsertRows();
        emit dataChanged(index(0, 0), index(oldCount - 1, 0), {});
    } else {
        // Shrinking back, for example from 120 rows to 20, removes rows 20 to 119.
        beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
        m_count = newCount;
        endRemoveRows();
        // With no rows left there is nothing to mark changed.
        if (newCount > 0)
            emit dataChanged(index(0, 0), index(newCount - 1, 0), {});
    }
}

void FetchMoreListModel::onSourceDestroyed()
{
    beginResetModel();
    // The pointer is cleared inside a reset, so no view reads from the deleted source afterwards.
    m_source = nullptr;
    m_count = 0;
    endResetModel();
    emit sourceModelChanged();
}
