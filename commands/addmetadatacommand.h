#pragma once

#include "filemanipulationcommand.h"
#include "sourcemetadata.h"
#include "sourcemetadatavalue.h"

// Gives a source one value of a metadata key (a link), under a fresh id, stamped with the
// current author and the time of building; undo removes the link. A link that already
// exists, or one to a value that is not there, is no command.
class AddMetadataCommand : public FileManipulationCommand
{
public:
    // Reads the value from the value model; it must belong to the key.
    AddMetadataCommand(int keyId, int valueId, int sourceId, BZXFile *file, QUndoCommand *parent);
    // For commands that add the value themselves, before it reaches the value model.
    AddMetadataCommand(const SourceMetadataValue &value, int sourceId, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    SourceMetadata link() const { return m_link; }

private:
    void build(const SourceMetadataValue &value, int sourceId);

    SourceMetadata m_link;
};
