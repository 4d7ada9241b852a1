/*
 * Changes a link between a source and a metadata value. The current link is read from the links
 * model that MetadataLookup finds for the file and saved with saveMetadata. It is checked against
 * the source, key, value and link it names.
 */
#include "updatemetadatacommand.h"

#include "bzxfile.h"
#include "metadatalookup.h"
#include "sharedmodelaccess.h"

// Unlike the key and value commands, the link is kept as given, with no trimming.
UpdateMetadataCommand::UpdateMetadataCommand(const SourceMetadata &link, BZXFile *file, QUndoCommand *parent)
    : IModelUpdateFileManipulationCommand<SourceMetadata>(link, file, parent)
{
    refreshOldRecord();
    // The model keeps no invalid record, so the file and the model would part ways.
    if (!newRecord().isValid())
        invalidate();
}

SourceMetadata UpdateMetadataCommand::currentRecord(const SourceMetadata &record) const
{
    return recordInModel(MetadataLookup(file()).links(), record.metadataId());
}

bool UpdateMetadataCommand::saveRecord(const SourceMetadata &record)
{
    return file()->saveMetadata(record) >= 0;
}

QList<RecordReference> UpdateMetadataCommand::references(const SourceMetadata &record) const
{
    return {{RecordReference::Source, record.sourceId()},
            {RecordReference::MetadataKey, record.keyId()},
            {RecordReference::MetadataValue, record.valueId()},
            {RecordReference::Metadata, record.metadataId()}};
}
