/*
 * Deletes a metadata key found by id, with one child delete for each value of the key, each of
 * which carries the links to that value. Redo runs the children and then removes the key; undo
 * saves the key first, so its values have a key to belong to.
 */
#include "deletemetadatakeycommand.h"

#include "bzxfile.h"
#include "deletemetadatavaluecommand.h"
#include "metadatalookup.h"

DeleteMetadataKeyCommand::DeleteMetadataKeyCommand(int keyId, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(keyId, file, parent)
{
    const MetadataLookup lookup(file);
    m_key = lookup.key(keyId);
    if (!m_key.isValid()) {
        invalidate();
        return;
    }
    for (const SourceMetadataValue &value : lookup.valuesForKey(m_key))
        new DeleteMetadataValueCommand(value, file, this);
}

void DeleteMetadataKeyCommand::redo()
{
    FileManipulationCommand::redo();
    noteWrite(file()->deleteMetadataKey(m_key));
}

void DeleteMetadataKeyCommand::undo()
{
    noteWrittenId(file()->saveMetadataKey(m_key));
    FileManipulationCommand::undo();
}
