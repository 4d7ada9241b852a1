/*
 * Changes a metadata key: its current version comes from the keys model found through
 * MetadataLookup, and it is saved with saveMetadataKey. Only the key itself must still exist.
 */
#include "updatemetadatakeycommand.h"

#include "bzxfile.h"
#include "metadatalookup.h"
#include "recordnames.h"
#include "sharedmodelaccess.h"

// The name is trimmed before the command keeps it, so the trimmed text is what gets saved.
UpdateMetadataKeyCommand::UpdateMetadataKeyCommand(const SourceMetadataKey &key, BZXFile *file, QUndoCommand *parent)
    : IModelUpdateFileManipulationCommand<SourceMetadataKey>(RecordNames::withTrimmedName(key), file, parent)
{
    refreshOldRecord();
    // The model keeps no invalid record, so the file and the model would part ways.
    if (!newRecord().isValid())
        invalidate();
}

SourceMetadataKey UpdateMetadataKeyCommand::currentRecord(const SourceMetadataKey &record) const
{
    return recordInModel(MetadataLookup(file()).keys(), record.keyId());
}

bool UpdateMetadataKeyCommand::saveRecord(const SourceMetadataKey &record)
{
    return file()->saveMetadataKey(record) >= 0;
}

QList<RecordReference> UpdateMetadataKeyCommand::references(const SourceMetadataKey &record) const
{
    return {{RecordReference::MetadataKey, record.keyId()}};
}
