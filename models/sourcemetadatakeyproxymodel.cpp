/*
 * Shows the shared metadata key model to a view. It keeps the source order until setSortType
 * chooses a sort: the default type sorts by key id, the alphanumeric types by key name. Name
 * lookups scan the proxy's own rows from the bottom, so with duplicate names the last one in the
 * current order wins.
 */
#include "sourcemetadatakeyproxymodel.h"

#include "bzxfile.h"
#include "sharedmodelaccess.h"

namespace {
const int keyIdRole = static_cast<int>(SourceMetadataKeyField::KeyId);
const int keyNameRole = static_cast<int>(SourceMetadataKeyField::Key);
} // namespace

SourceMetadataKeyProxyModel::SourceMetadataKeyProxyModel(QObject *parent) : BaseProxyModel(parent)
{
    // qobject_cast yields null if the key model is not an item model, and the proxy then has no
    // rows.
    setSourceModel(qobject_cast<QAbstractItemModel *>(BZXFile::instance()->getSourceMetadataKeyModel()));
    // Only the role is set here; without a sort() call the rows stay in source order.
    setSortRole(keyIdRole);
}

void SourceMetadataKeyProxyModel::setSortType(SortType sortType)
{
    // SortDefault is also the starting value, so choosing it first does nothing and the proxy
    // stays unsorted.
    if (m_sortType == sortType)
        return;
    m_sortType = sortType;
    emit sortTypeChanged();
    switch (sortType) {
    case SortAlphaNumericAscending:
        setSortRole(keyNameRole);
        sort(0, Qt::AscendingOrder);
        break;
    case SortAlphaNumericDescending:
        setSortRole(keyNameRole);
        sort(0, Qt::DescendingOrder);
        break;
    // Covers SortDefault and any value outside the enum.
    default:
        setSortRole(keyIdRole);
        sort(0, Qt::AscendingOrder);
        break;
    }
}

bool SourceMetadataKeyProxyModel::hasKey(const QString &key) const
{
    return lastRowWithKey(key) >= 0;
}

int SourceMetadataKeyProxyModel::findKeyId(const QString &key) const
{
    const int row = lastRowWithKey(key);
    if (row < 0)
        return -1;
    // An id below 1 is reported as -1, the same as no match.
    const int keyId = data(index(row, 0), keyIdRole).toInt();
    return keyId < 1 ? -1 : keyId;
}

SourceMetadataKey SourceMetadataKeyProxyModel::findKeyWithId(int keyId) const
{
    // Searched in the shared key model by id, so the result does not depend on this proxy's order.
    return recordByKey(BZXFile::instance()->sourceMetadataKeyModelAccess(), keyId);
}

QVariantList SourceMetadataKeyProxyModel::getSortTypesDropDown() const
{
    // Built once, so the tr() texts keep the language that was active at the first call.
    static const QVariantList sortTypes{
            QVariantMap{{QStringLiteral("name"), tr("Default", "sort type")},
                        {QStringLiteral("value"), SortDefault}},
            QVariantMap{{QStringLiteral("name"), tr("Alpha-Numerical - Ascending ", "sort type")},
                        {QStringLiteral("value"), SortAlphaNumericAscending}},
            QVariantMap{{QStringLiteral("name"), tr("Alpha-Numerical - Descending", "sort type")},
                        {QStringLiteral("value"), SortAlphaNumericDescending}},
    };
    return sortTypes;
}

int SourceMetadataKeyProxyModel::lastRowWithKey(const QString &key) const
{
    // Example: keys named Year in proxy rows 1 and 4 give 4.
    for (int row = rowCount() - 1; row >= 0; --row) {
        if (data(index(row, 0), keyNameRole).toString() == key)
            return row;
    }
    return -1;
}
