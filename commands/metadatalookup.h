#pragma once

#include "source.h"
#include "sourcemetadata.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"

#include <QList>
#include <QString>
#include <QVariant>

class BZXFile;
class SourceMetadataKeyModelAccess;
class SourceMetadataModel;
class SourceMetadataModelAccess;
class SourceMetadataValueModel;
class SourceMetadataValueModelAccess;

// The metadata look-ups of the commands, on the store's shared key, value and link models.
// Each look-up copies what it needs under the model's mutex; a missing model (no project
// models built) answers like an empty one.
class MetadataLookup
{
public:
    explicit MetadataLookup(BZXFile *file);

    SourceMetadataKey key(int keyId) const;
    // The id of the last key whose text is exactly the name; -1 when none has it.
    int keyIdByName(const QString &name) const;

    SourceMetadataValue value(int valueId) const;
    // The value with that id, provided it belongs to the key; the empty value otherwise.
    SourceMetadataValue findValue(int keyId, int valueId) const;
    bool hasValue(int keyId, const QVariant &value) const;
    QList<SourceMetadataValue> valuesForKey(const SourceMetadataKey &key) const;

    SourceMetadata link(int metadataId) const;
    // Whether the source is already linked to this value of its key.
    bool hasMetadata(const SourceMetadataValue &value, int sourceId) const;
    // The source's first link to the key; the empty link when it has none.
    SourceMetadata metadataFor(int keyId, int sourceId) const;
    QList<SourceMetadata> metadataForValue(const SourceMetadataValue &value) const;
    QList<SourceMetadata> metadataForSourceAndKey(int keyId, const Source &source) const;

    SourceMetadataKeyModelAccess *keys() const { return m_keys; }
    SourceMetadataValueModelAccess *values() const { return m_values; }
    SourceMetadataModelAccess *links() const { return m_links; }

private:
    SourceMetadataKeyModelAccess *m_keys = nullptr;
    SourceMetadataValueModelAccess *m_values = nullptr;
    SourceMetadataModelAccess *m_links = nullptr;
    // The shared models' own look-ups, which their access interfaces do not carry.
    SourceMetadataValueModel *m_valueModel = nullptr;
    SourceMetadataModel *m_linkModel = nullptr;
};
