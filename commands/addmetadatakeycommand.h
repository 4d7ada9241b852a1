#pragma once

#include "filemanipulationcommand.h"
#include "sourcemetadatakey.h"

// Adds a metadata key; undo removes it again.
class AddMetadataKeyCommand : public FileManipulationCommand
{
public:
    // A key without a positive id gets a fresh one.
    AddMetadataKeyCommand(const SourceMetadataKey &key, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    SourceMetadataKey key() const { return m_key; }

private:
    SourceMetadataKey m_key;
};
