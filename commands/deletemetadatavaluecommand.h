#pragma once

#include "filemanipulationcommand.h"
#include "sourcemetadatavalue.h"

// Removes a value of a metadata key with every link that gives it to a source (as child
// commands); undo writes the value back first, then the links.
class DeleteMetadataValueCommand : public FileManipulationCommand
{
public:
    DeleteMetadataValueCommand(int valueId, BZXFile *file, QUndoCommand *parent);
    // Reads the stored value with the record's id: the stored one is what undo restores.
    DeleteMetadataValueCommand(const SourceMetadataValue &value, BZXFile *file, QUndoCommand *parent);

    void redo() override;
    void undo() override;

    SourceMetadataValue value() const { return m_value; }

private:
    void build(int valueId);

    SourceMetadataValue m_value;
};
