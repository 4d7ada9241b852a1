#include "addmetadatakeycommand.h"

#include "bzxfile.h"
#include "idmanager.h"
#include "metadatalookup.h"
#include "recordnames.h"

AddMetadataKeyCommand::AddMetadataKeyCommand(const SourceMetadataKey &key, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
    , m_key(RecordNames::withTrimmedName(key))
{
    // A key without text is kept out of the key model, so undo could not remove it.
    if (!m_key.isValid()) {
        invalidate();
        return;
    }
    if (m_key.keyId() < 1) {
        m_key.setKeyId(IdManager::instance().nextSourceMetadataKeyId());
    } else if (MetadataLookup(file).key(m_key.keyId()).isValid()) {
        // Undoing would delete the key that is already stored under that id.
        invalidate();
    }
}

void AddMetadataKeyCommand::redo()
{
    noteWrittenId(file()->saveMetadataKey(m_key));
}

void AddMetadataKeyCommand::undo()
{
    noteWrite(file()->deleteMetadataKey(m_key));
}
