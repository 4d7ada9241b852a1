/*
 * Exposes a QVariantList to views as a one-column list whose every role returns the item itself,
 * with insert, move, remove and replace calls that each emit the matching row signals. setItems
 * resets the model when simplified management is on or the list was empty. Otherwise it compares
 * lengths: it inserts or removes the rows past the shorter list and reports the shared rows as
 * changed. countChanged follows each insertion or removal; itemsChanged follows only whole-list
 * replacement. The id field, duplicates and dummy properties are only stored and announced here.
 */
#include "variantlistmodel.h"

// Only the name QML uses; data ignores the role, so any role yields the item.
const int VariantListModel::ModelDataRole = Qt::UserRole + 1;

VariantListModel::VariantListModel(QObject *parent) : QAbstractListModel(parent) {}

int VariantListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_items.size();
}

QVariant VariantListModel::data(const QModelIndex &index, int role) const
{
    Q_UNUSED(role)
    if (!index.isValid() || index.column() != 0 || index.row() >= m_items.size())
        return QVariant();
    return m_items.at(index.row());
}

QHash<int, QByteArray> VariantListModel::roleNames() const
{
    return {{ModelDataRole, QByteArrayLiteral("modelData")}};
}

void VariantListModel::setItemIdField(const QString &field)
{
    if (field == m_itemIdField)
        return;
    m_itemIdField = field;
    emit itemIdFieldChanged();
}

void VariantListModel::setItems(const QVariantList &items)
{
    const int oldCount = m_items.size();
    const int newCount = items.size();
    // With simplified management off, replacing 3 items by 5 inserts rows 3-4 and reports rows 0-2
    // changed. Replacing 5 items by 0 removes rows 0-4 and reports nothing changed, since the
    // range 0 to -1 is empty.
    if (m_simplifiedItemManagement || oldCount == 0) {
        // Empty replaced by empty announces nothing, unless simplified management is on, which
        // still resets.
        if (!m_simplifiedItemManagement && newCount == 0)
            return;
        beginResetModel();
        m_items = items;
        endResetModel();
        emit countChanged();
        emit itemsChanged();
        return;
    }
    if (oldCount == newCount) {
        m_items = items;
        emitRowsChanged(0, newCount - 1);
        emit itemsChanged();
        return;
    }
    if (oldCount < newCount) {
        // The new rows are announced before the list is swapped, as beginInsertRows requires.
        beginInsertRows(QModelIndex(), oldCount, newCount - 1);
        m_items = items;
        endInsertRows();
        emitRowsChanged(0, oldCount - 1);
    } else {
        beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
        m_items = items;
        endRemoveRows();
        emitRowsChanged(0, newCount - 1);
    }
    emit countChanged();
    emit itemsChanged();
}

void VariantListModel::setDuplicatesAllowed(bool allowed)
{
    if (allowed == m_duplicatesAllowed)
        return;
    m_duplicatesAllowed = allowed;
    emit duplicatesAllowedChanged();
}

void VariantListModel::setDummy(bool dummy)
{
    if (dummy == m_dummy)
        return;
    m_dummy = dummy;
    emit dummyChanged();
}

void VariantListModel::setSimplifiedItemManagement(bool simplified)
{
    if (simplified == m_simplifiedItemManagement)
        return;
    m_simplifiedItemManagement = simplified;
    emit simplifiedItemManagementChanged();
}

void VariantListModel::toggleDummy()
{
    m_dummy = !m_dummy;
    // Emits even though the value always changes, unlike the setters' equality guard.
    emit dummyChanged();
}

void VariantListModel::notifyItemChanged(const QVariant &item)
{
    // Only the first equal item is reported.
    const int i = m_items.indexOf(item);
    if (i >= 0)
        emitRowsChanged(i, i);
}

void VariantListModel::append(const QVariant &item)
{
    insertItems(m_items.size(), {item});
}

void VariantListModel::append(const QVariantList &items)
{
    insertItems(m_items.size(), items);
}

void VariantListModel::insert(int i, const QVariant &item)
{
    insertItems(i, {item});
}

void VariantListModel::insert(int i, const QVariantList &items)
{
    insertItems(i, items);
}

void VariantListModel::insertItems(int i, const QVariantList &items)
{
    if (items.isEmpty())
        return;
    // The index is clamped: a negative one inserts at the front and one past the end appends, so i
    // = 10 on 3 items inserts at row 3.
    const int row = qBound(0, i, m_items.size());
    beginInsertRows(QModelIndex(), row, row + items.size() - 1);
    for (int k = 0; k < items.size(); ++k)
        m_items.insert(row + k, items.at(k));
    endInsertRows();
    emit countChanged();
}

void VariantListModel::replace(int i, const QVariant &item)
{
    if (i < 0 || i >= m_items.size())
        return;
    m_items[i] = item;
    emitRowsChanged(i, i);
}

void VariantListModel::move(int from, int to)
{
    // beginMoveRows checks only that a row does not move onto itself, not the bounds.
    const int size = m_items.size();
    if (from < 0 || from >= size || to < 0 || to >= size)
        return;
    // Qt's destination is the row the item lands before, counted before removal. Moving down
    // therefore passes to + 1: from 1 to 3 passes 4, while QList::move takes 3.
    if (!beginMoveRows(QModelIndex(), from, from, QModelIndex(), from < to ? to + 1 : to))
        return;
    m_items.move(from, to);
    endMoveRows();
}

void VariantListModel::removeAt(int i, int count)
{
    if (count <= 0)
        return;
    const int first = qMax(i, 0);
    // Computed in 64 bits so that i + count cannot overflow. For example, i = 2 and count = 10 on
    // 5 items removes rows 2-4.
    const int last = int(qMin<qint64>(qint64(i) + count, m_items.size())) - 1;
    if (first > last)
        return;
    beginRemoveRows(QModelIndex(), first, last);
    // Always removes at first, because each removal shifts the next row into its place.
    for (int k = first; k <= last; ++k)
        m_items.removeAt(first);
    endRemoveRows();
    emit countChanged();
}

QVariant VariantListModel::takeAt(int i)
{
    if (i < 0 || i >= m_items.size())
        return QVariant();
    const QVariant item = m_items.at(i);
    removeAt(i, 1);
    return item;
}

void VariantListModel::clear()
{
    // Goes through removeAt rather than a reset, so views see a row removal.
    if (m_items.isEmpty())
        return;
    removeAt(0, m_items.size());
}

bool VariantListModel::remove(const QVariant &item)
{
    // Only the first equal item is removed.
    const int i = m_items.indexOf(item);
    if (i < 0)
        return false;
    removeAt(i, 1);
    return true;
}

bool VariantListModel::contains(const QVariant &item) const
{
    return m_items.contains(item);
}

int VariantListModel::indexOf(const QVariant &item, int from) const
{
    return m_items.indexOf(item, from);
}

int VariantListModel::lastIndexOf(const QVariant &item, int from) const
{
    return m_items.lastIndexOf(item, from);
}

QVariant VariantListModel::get(int i) const
{
    return i >= 0 && i < m_items.size() ? m_items.at(i) : QVariant();
}

void VariantListModel::emitRowsChanged(int first, int last)
{
    // An empty roles vector marks every role changed. A reversed range (first > last) is skipped.
    if (first <= last)
        emit dataChanged(index(first, 0), index(last, 0), {});
}
