#pragma once

#include "imodellist.h"
#include "sharedmodelaccess.h"
#include "sourcemetadatakey.h"
#include "sourcemetadatavalue.h"

// The values of all metadata keys of the open project; reloaded on open and after a
// metadata batch. Look-ups work on a copy of the list.
class SourceMetadataValueModel
    : public IModelList<SourceMetadataValue, int, SourceMetadataValueField, SourceMetadataValueModelAccess>
{
    Q_OBJECT

public:
    explicit SourceMetadataValueModel(QObject *parent = nullptr);

    void onFileOpened() override;
    void onModelUpdated(int row, const SourceMetadataValue &record, const QVector<int> &roles) override;

    QVariantList valuesForKeyAsVariants(int keyId) const override;
    QList<SourceMetadataValue> valuesForKey(const SourceMetadataKey &key) const;
    SourceMetadataValue findValue(int keyId, int valueId) const;
    bool hasValue(int keyId, const QVariant &value) const;

signals:
    void valueUpdated(const SourceMetadataValue &model);

private:
    QList<SourceMetadataValue> valuesOfKey(int keyId) const;
};
