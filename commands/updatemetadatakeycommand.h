#pragma once

// First: the base template names emptyRecord, which the record headers declare.
#include "sourcemetadatakey.h"

#include "imodelupdatefilemanipulationcommand.h"

// Replaces a metadata key (its text or its switches) by a changed version; undo writes the stored version back.
class UpdateMetadataKeyCommand : public IModelUpdateFileManipulationCommand<SourceMetadataKey>
{
public:
    UpdateMetadataKeyCommand(const SourceMetadataKey &key, BZXFile *file, QUndoCommand *parent);

protected:
    SourceMetadataKey currentRecord(const SourceMetadataKey &record) const override;
    bool saveRecord(const SourceMetadataKey &record) override;
    QList<RecordReference> references(const SourceMetadataKey &record) const override;
};
