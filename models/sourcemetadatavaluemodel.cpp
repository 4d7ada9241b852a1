/*
 * Holds every metadata value record of the open project and answers look-ups over them by key id,
 * by key and value id, or by key and value. Opening a project starts an asynchronous fetch, and
 * the end of a metadata batch reloads directly. Each look-up scans records() from the start. An
 * edit that touches the Value role is announced again through valueUpdated.
 */
#include "sourcemetadatavaluemodel.h"

#include "batchoperationmanager.h"
#include "bzxfile.h"

SourceMetadataValueModel::SourceMetadataValueModel(QObject *parent) : IModelList(parent)
{
    // Directly: see reloadNow.
    connect(BZXFile::instance()->operationManager(), &BatchOperationManager::metadataBatchUpdateFinished, this,
            &SourceMetadataValueModel::reloadNow, Qt::DirectConnection);
}

void SourceMetadataValueModel::onFileOpened()
{
    fetchAsync();
}

void SourceMetadataValueModel::onModelUpdated(int row, const SourceMetadataValue &record, const QVector<int> &roles)
{
    Q_UNUSED(row)
    if (roles.contains(int(SourceMetadataValueField::Value)))
        emit valueUpdated(record);
}

QList<SourceMetadataValue> SourceMetadataValueModel::valuesOfKey(int keyId) const
{
    QList<SourceMetadataValue> values;
    // Keeps the records' order; an unknown key id gives an empty list.
    for (const SourceMetadataValue &value : records()) {
        if (value.keyId() == keyId)
            values.append(value);
    }
    return values;
}

QVariantList SourceMetadataValueModel::valuesForKeyAsVariants(int keyId) const
{
    QVariantList list;
    for (const SourceMetadataValue &value : valuesOfKey(keyId))
        list.append(QVariant::fromValue(value));
    return list;
}

QList<SourceMetadataValue> SourceMetadataValueModel::valuesForKey(const SourceMetadataKey &key) const
{
    return valuesOfKey(key.keyId());
}

SourceMetadataValue SourceMetadataValueModel::findValue(int keyId, int valueId) const
{
    for (const SourceMetadataValue &value : records()) {
        if (value.keyId() == keyId && value.valueId() == valueId)
            return value;
    }
    // A default-constructed record stands for "no value with both ids".
    return SourceMetadataValue();
}

bool SourceMetadataValueModel::hasValue(int keyId, const QVariant &value) const
{
    for (const SourceMetadataValue &record : records()) {
        // Matches only within the key: the same value under another key does not count.
        if (record.keyId() == keyId && record.value() == value)
            return true;
    }
    return false;
}
