#include "metadatalookup.h"

#include "bzxfile.h"
#include "sharedmodelaccess.h"
#include "sourcemetadatamodel.h"
#include "sourcemetadatavaluemodel.h"

MetadataLookup::MetadataLookup(BZXFile *file)
    : m_keys(file ? file->sourceMetadataKeyModelAccess() : nullptr)
    , m_values(file ? file->sourceMetadataValueModelAccess() : nullptr)
    , m_links(file ? file->sourceMetadataModelAccess() : nullptr)
    , m_valueModel(dynamic_cast<SourceMetadataValueModel *>(m_values))
    , m_linkModel(dynamic_cast<SourceMetadataModel *>(m_links))
{
}

SourceMetadataKey MetadataLookup::key(int keyId) const
{
    return recordByKey(m_keys, keyId);
}

int MetadataLookup::keyIdByName(const QString &name) const
{
    if (!m_keys)
        return -1;
    const QList<SourceMetadataKey> keys = m_keys->records();
    for (int i = keys.size() - 1; i >= 0; --i) {
        if (keys.at(i).key() == name)
            return keys.at(i).keyId() < 1 ? -1 : keys.at(i).keyId();
    }
    return -1;
}

SourceMetadataValue MetadataLookup::value(int valueId) const
{
    return recordByKey(m_values, valueId);
}

SourceMetadataValue MetadataLookup::findValue(int keyId, int valueId) const
{
    return m_valueModel ? m_valueModel->findValue(keyId, valueId) : SourceMetadataValue();
}

bool MetadataLookup::hasValue(int keyId, const QVariant &value) const
{
    return m_valueModel && m_valueModel->hasValue(keyId, value);
}

QList<SourceMetadataValue> MetadataLookup::valuesForKey(const SourceMetadataKey &key) const
{
    return m_valueModel ? m_valueModel->valuesForKey(key) : QList<SourceMetadataValue>();
}

SourceMetadata MetadataLookup::link(int metadataId) const
{
    return recordByKey(m_links, metadataId);
}

bool MetadataLookup::hasMetadata(const SourceMetadataValue &value, int sourceId) const
{
    return m_linkModel && m_linkModel->hasMetadata(value, sourceId);
}

SourceMetadata MetadataLookup::metadataFor(int keyId, int sourceId) const
{
    return m_linkModel ? m_linkModel->metadataFor(keyId, sourceId) : SourceMetadata();
}

QList<SourceMetadata> MetadataLookup::metadataForValue(const SourceMetadataValue &value) const
{
    return m_linkModel ? m_linkModel->metadataForValue(value) : QList<SourceMetadata>();
}

QList<SourceMetadata> MetadataLookup::metadataForSourceAndKey(int keyId, const Source &source) const
{
    return m_links ? m_links->metadataForSourceAndKey(keyId, source) : QList<SourceMetadata>();
}
