/*
 * Filters the shared metadata link model to rows whose source id and key id both equal the proxy's
 * own, sorted by metadata id ascending. While both ids are 0, every row passes.
 */
#include "sourcemetadataproxymodel.h"

#include "bzxfile.h"
#include "sourcemetadata.h"

namespace {
const int sourceIdRole = static_cast<int>(SourceMetadataField::SourceId);
const int keyIdRole = static_cast<int>(SourceMetadataField::KeyId);
} // namespace

SourceMetadataProxyModel::SourceMetadataProxyModel(QObject *parent) : BaseProxyModel(parent)
{
    setSourceModel(qobject_cast<QAbstractItemModel *>(BZXFile::instance()->getSourceMetadataModel()));
    setSortRole(static_cast<int>(SourceMetadataField::MetadataId));
    sort(0, Qt::AscendingOrder);
}

void SourceMetadataProxyModel::setSourceId(int sourceId)
{
    if (m_sourceId == sourceId)
        return;
    m_sourceId = sourceId;
    invalidateFilter();
    emit sourceIdChanged();
}

void SourceMetadataProxyModel::setKeyId(int keyId)
{
    if (m_keyId == keyId)
        return;
    m_keyId = keyId;
    // Unlike setSourceId, this re-runs the sort as well as the filter.
    invalidate();
    emit keyIdChanged();
}

bool SourceMetadataProxyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    // Otherwise both ids must match. With sourceId 3 and keyId 0, a row passes only if its key id
    // is also 0.
    if (m_sourceId == 0 && m_keyId == 0)
        return true;
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return sourceModel()->data(index, sourceIdRole).toInt() == m_sourceId
            && sourceModel()->data(index, keyIdRole).toInt() == m_keyId;
}
