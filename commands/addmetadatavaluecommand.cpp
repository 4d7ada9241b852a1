#include "addmetadatavaluecommand.h"

#include "bzxfile.h"
#include "idmanager.h"
#include "metadatalookup.h"
#include "recordnames.h"

AddMetadataValueCommand::AddMetadataValueCommand(const SourceMetadataValue &value, BZXFile *file,
                                                 QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
    , m_value(RecordNames::withTrimmedName(value))
{
    // A value without a key or without a value is kept out of the value model, so undo
    // could not remove it.
    if (!m_value.isValid()) {
        invalidate();
        return;
    }
    if (m_value.valueId() < 1) {
        m_value.setValueId(IdManager::instance().nextSourceMetadataValueId());
    } else if (MetadataLookup(file).value(m_value.valueId()).isValid()) {
        // Undoing would delete the value that is already stored under that id.
        invalidate();
    }
}

void AddMetadataValueCommand::redo()
{
    if (referencesExist({{RecordReference::MetadataKey, m_value.keyId()}}))
        noteWrittenId(file()->saveMetadataValue(m_value));
}

void AddMetadataValueCommand::undo()
{
    if (!takeRefusal())
        noteWrite(file()->deleteMetadataValue(m_value));
}
