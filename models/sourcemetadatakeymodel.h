#pragma once

#include "imodellist.h"
#include "sharedmodelaccess.h"
#include "sourcemetadatakey.h"

// The metadata keys of the open project; reloaded on open and after a metadata batch.
class SourceMetadataKeyModel : public IModelList<SourceMetadataKey, int, SourceMetadataKeyField, SourceMetadataKeyModelAccess>
{
    Q_OBJECT

public:
    explicit SourceMetadataKeyModel(QObject *parent = nullptr);

    void onFileOpened() override;
};
