#include "sourcemetadatakeymodel.h"

#include "batchoperationmanager.h"
#include "bzxfile.h"

SourceMetadataKeyModel::SourceMetadataKeyModel(QObject *parent) : IModelList(parent)
{
    connect(BZXFile::instance()->operationManager(), &BatchOperationManager::metadataBatchUpdateFinished, this,
            &SourceMetadataKeyModel::fetchAsync);
}

void SourceMetadataKeyModel::onFileOpened()
{
    fetchAsync();
}
