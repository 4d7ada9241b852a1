#include "addmetadatacommand.h"

#include "bzxfile.h"
#include "idmanager.h"
#include "metadatalookup.h"

#include <QDateTime>

AddMetadataCommand::AddMetadataCommand(int keyId, int valueId, int sourceId, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
{
    const SourceMetadataValue value = MetadataLookup(file).findValue(keyId, valueId);
    if (!value.isValid()) {
        // The key, its value or the source went since the link was asked for.
        invalidateForMissing({{RecordReference::MetadataKey, keyId},
                              {RecordReference::MetadataValue, valueId},
                              {RecordReference::Source, sourceId}});
        return;
    }
    build(value, sourceId);
}

AddMetadataCommand::AddMetadataCommand(const SourceMetadataValue &value, int sourceId, BZXFile *file,
                                       QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
{
    build(value, sourceId);
}

void AddMetadataCommand::build(const SourceMetadataValue &value, int sourceId)
{
    if (!value.isValid() || value.valueId() < 1 || value.keyId() < 1 || sourceId < 1
        || MetadataLookup(file()).hasMetadata(value, sourceId)) {
        invalidate();
        return;
    }
    m_link.setMetadataId(IdManager::instance().nextSourceMetadataId());
    m_link.setValueId(value.valueId());
    m_link.setKeyId(value.keyId());
    m_link.setSourceId(sourceId);
    m_link.setAuthor(currentAuthor());
    m_link.setTimestamp(QDateTime::currentDateTime());
}

void AddMetadataCommand::redo()
{
    if (referencesExist({{RecordReference::Source, m_link.sourceId()},
                         {RecordReference::MetadataKey, m_link.keyId()},
                         {RecordReference::MetadataValue, m_link.valueId()}}))
        noteWrittenId(file()->saveMetadata(m_link));
}

void AddMetadataCommand::undo()
{
    if (!takeRefusal())
        noteWrite(file()->deleteMetadata(m_link));
}
