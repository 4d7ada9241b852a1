#pragma once

#include "filemanipulationcommand.h"
#include "sourcemetadatavalue.h"

// Adds a value of a metadata key; undo removes it again.
class AddMetadataValueCommand : public FileManipulationCommand
{
public:
    // A value without a positive id gets a fresh one.
    AddMetadataValueCommand(const SourceMetadataValue &value, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    SourceMetadataValue value() const { return m_value; }

private:
    SourceMetadataValue m_value;
};
