#pragma once

// First: the base template names emptyRecord, which the record headers declare.
#include "sourcemetadatavalue.h"

#include "imodelupdatefilemanipulationcommand.h"

// Replaces a value of a metadata key by a changed version; undo writes the stored version back.
class UpdateMetadataValueCommand : public IModelUpdateFileManipulationCommand<SourceMetadataValue>
{
public:
    UpdateMetadataValueCommand(const SourceMetadataValue &value, BZXFile *file, QUndoCommand *parent);

protected:
    SourceMetadataValue currentRecord(const SourceMetadataValue &record) const override;
    bool saveRecord(const SourceMetadataValue &record) override;
    QList<RecordReference> references(const SourceMetadataValue &record) const override;
};
