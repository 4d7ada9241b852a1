/*
 * Filters the shared metadata value model down to one key's values and sorts them by value id or
 * by value. The roles are the field enum values, read through the source model's data. setKeyId
 * re-runs only the filter, while setSortAlphabetically switches the sort role and invalidates
 * filter and sort together.
 */
#include "sourcemetadatavalueproxymodel.h"

#include "bzxfile.h"
#include "sharedmodelaccess.h"

namespace {
const int valueIdRole = static_cast<int>(SourceMetadataValueField::ValueId);
const int keyIdRole = static_cast<int>(SourceMetadataValueField::KeyId);
const int valueRole = static_cast<int>(SourceMetadataValueField::Value);
} // namespace

SourceMetadataValueProxyModel::SourceMetadataValueProxyModel(QObject *parent) : BaseProxyModel(parent)
{
    setSourceModel(qobject_cast<QAbstractItemModel *>(BZXFile::instance()->getSourceMetadataValueModel()));
    setSortRole(valueIdRole);
    // Sorting starts here, so the rows are ordered by value id before QML sets any property.
    sort(0, Qt::AscendingOrder);
}

void SourceMetadataValueProxyModel::setKeyId(int keyId)
{
    if (m_keyId == keyId)
        return;
    m_keyId = keyId;
    invalidateFilter();
    emit keyIdChanged();
}

void SourceMetadataValueProxyModel::setSortAlphabetically(bool sortAlphabetically)
{
    if (m_sortAlphabetically == sortAlphabetically)
        return;
    m_sortAlphabetically = sortAlphabetically;
    emit sortAlphabeticallyChanged();
    // Changing the role alone does not reorder the rows; invalidate re-sorts them.
    setSortRole(sortAlphabetically ? valueRole : valueIdRole);
    invalidate();
}

bool SourceMetadataValueProxyModel::hasValue(const QVariant &value) const
{
    // Searches only the filtered rows, so with keyId 3 a value stored under key 5 is not found.
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (data(index(row, 0), valueRole) == value)
            return true;
    }
    return false;
}

SourceMetadataValue SourceMetadataValueProxyModel::findValueWithId(int valueId) const
{
    // Reads through the shared access object rather than these rows, so the key filter does not
    // limit it.
    return recordByKey(BZXFile::instance()->sourceMetadataValueModelAccess(), valueId);
}

bool SourceMetadataValueProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    if (m_keyId == 0)
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    // A row whose key id does not convert reads as 0 and is dropped under any non-zero filter.
    return sourceModel()->data(index, keyIdRole).toInt() == m_keyId;
}
