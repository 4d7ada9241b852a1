/*
 * Changes a value of a metadata key. The current version comes from the values model found through
 * MetadataLookup, and the save goes through saveMetadataValue. Both the key and the value must
 * still exist.
 */
#include "updatemetadatavaluecommand.h"

#include "bzxfile.h"
#include "metadatalookup.h"
#include "recordnames.h"
#include "sharedmodelaccess.h"

#include <QtDebug>

// The value's name is trimmed before it is kept, so the trimmed text is what gets saved.
UpdateMetadataValueCommand::UpdateMetadataValueCommand(const SourceMetadataValue &value, BZXFile *file, QUndoCommand *parent)
    : IModelUpdateFileManipulationCommand<SourceMetadataValue>(RecordNames::withTrimmedName(value), file, parent)
{
    refreshOldRecord();
    // The model keeps no invalid record, so the file and the model would part ways.
    if (!newRecord().isValid())
        invalidate();
}

SourceMetadataValue UpdateMetadataValueCommand::currentRecord(const SourceMetadataValue &record) const
{
    return recordInModel(MetadataLookup(file()).values(), record.valueId());
}

bool UpdateMetadataValueCommand::saveRecord(const SourceMetadataValue &record)
{
    qDebug() << "sm" << record.valueId() << record.value();
    return file()->saveMetadataValue(record) >= 0;
}

QList<RecordReference> UpdateMetadataValueCommand::references(const SourceMetadataValue &record) const
{
    // The owning key is listed before the value itself.
    return {{RecordReference::MetadataKey, record.keyId()}, {RecordReference::MetadataValue, record.valueId()}};
}
