#pragma once

// First: the base template names emptyRecord, which the record headers declare.
#include "sourcemetadata.h"

#include "imodelupdatefilemanipulationcommand.h"

// Replaces a metadata link (the value a source has) by a changed version; undo writes the stored version back.
class UpdateMetadataCommand : public IModelUpdateFileManipulationCommand<SourceMetadata>
{
public:
    UpdateMetadataCommand(const SourceMetadata &link, BZXFile *file, QUndoCommand *parent);

protected:
    SourceMetadata currentRecord(const SourceMetadata &record) const override;
    bool saveRecord(const SourceMetadata &record) override;
    QList<RecordReference> references(const SourceMetadata &record) const override;
};
