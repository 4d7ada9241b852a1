#pragma once

#include "filemanipulationcommand.h"
#include "sourcemetadata.h"

// Removes one metadata link (a source's value of a key); undo writes it back with its id.
class DeleteMetadataCommand : public FileManipulationCommand
{
public:
    // Reads the link with that id from the link model.
    DeleteMetadataCommand(int metadataId, BZXFile *file, QUndoCommand *parent);
    DeleteMetadataCommand(const SourceMetadata &link, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    SourceMetadata link() const { return m_link; }

private:
    void keep(const SourceMetadata &link);

    SourceMetadata m_link;
};
