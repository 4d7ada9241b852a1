/*
 * Deletes one value of a metadata key and, as children, every link to that value. Both
 * constructors go through build, which rereads the value by id through MetadataLookup, so the
 * record constructor uses only the id of the record it is given. Redo removes the links before the
 * value; undo saves the value before restoring the links.
 */
#include "deletemetadatavaluecommand.h"

#include "bzxfile.h"
#include "deletemetadatacommand.h"
#include "metadatalookup.h"

DeleteMetadataValueCommand::DeleteMetadataValueCommand(int valueId, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(valueId, file, parent)
{
    build(valueId);
}

DeleteMetadataValueCommand::DeleteMetadataValueCommand(const SourceMetadataValue &value, BZXFile *file,
                                                       QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
{
    build(value.valueId());
}

void DeleteMetadataValueCommand::build(int valueId)
{
    const MetadataLookup lookup(file());
    m_value = lookup.value(valueId);
    // An id with no stored value gives an invalid command with no children.
    if (!m_value.isValid()) {
        invalidate();
        return;
    }
    // The links are gathered now; a link made after construction is not deleted.
    for (const SourceMetadata &link : lookup.metadataForValue(m_value))
        new DeleteMetadataCommand(link, file(), this);
}

void DeleteMetadataValueCommand::redo()
{
    FileManipulationCommand::redo();
    noteWrite(file()->deleteMetadataValue(m_value));
}

void DeleteMetadataValueCommand::undo()
{
    noteWrittenId(file()->saveMetadataValue(m_value));
    FileManipulationCommand::undo();
}
