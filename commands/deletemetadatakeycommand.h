#pragma once

#include "filemanipulationcommand.h"
#include "sourcemetadatakey.h"

// Removes a metadata key with all its values, and with them every link to those values
// (as child commands); undo writes the key back first, then the values and links.
class DeleteMetadataKeyCommand : public FileManipulationCommand
{
public:
    DeleteMetadataKeyCommand(int keyId, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    SourceMetadataKey key() const { return m_key; }

private:
    SourceMetadataKey m_key;
};
