/*
 * Loads the metadata keys asynchronously when a project opens. It calls reloadNow when a metadata
 * batch finishes, through a direct connection, so the reload runs in the emitting thread.
 */
#include "sourcemetadatakeymodel.h"

#include "batchoperationmanager.h"
#include "bzxfile.h"

SourceMetadataKeyModel::SourceMetadataKeyModel(QObject *parent) : IModelList(parent)
{
    // Directly: see reloadNow.
    connect(BZXFile::instance()->operationManager(), &BatchOperationManager::metadataBatchUpdateFinished, this,
            &SourceMetadataKeyModel::reloadNow, Qt::DirectConnection);
}

void SourceMetadataKeyModel::onFileOpened()
{
    fetchAsync();
}
