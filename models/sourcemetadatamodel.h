#pragma once

#include "imodellist.h"
#include "sharedmodelaccess.h"
#include "sourcemetadata.h"
#include "sourcemetadatavalue.h"

class SourceMetadataValueModel;

// The links that give sources a value of a metadata key, each row also showing the
// linked value. Reloaded on open and after a metadata batch.
class SourceMetadataModel : public IModelList<SourceMetadata, int, SourceMetadataField, SourceMetadataModelAccess>
{
    Q_OBJECT

public:
    static const int ValueRole;

    SourceMetadataModel(SourceMetadataValueModel *values, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void onFileOpened() override;
    void onModelUpdated(int row, const SourceMetadata &record, const QVector<int> &roles) override;

    bool hasMetadata(const SourceMetadataValue &value, int sourceId) const;
    SourceMetadata metadataFor(int keyId, int sourceId) const;
    QList<SourceMetadata> metadataForSourceAndKey(int keyId, const Source &source) const override;
    QList<SourceMetadata> metadataForValue(const SourceMetadataValue &value) const;
    QVariantList valuesForSourceAndKey(int sourceId, int keyId) const override;

public slots:
    void onValueUpdated(const SourceMetadataValue &model);

private:
    SourceMetadataValueModel *m_values;
};
