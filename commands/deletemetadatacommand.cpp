/*
 * Deletes one metadata link and saves it back on undo. The id constructor reads the link through
 * MetadataLookup; the record constructor, used by value and source deletes, takes the caller's
 * link as it is. An invalid link invalidates the command.
 */
#include "deletemetadatacommand.h"

#include "bzxfile.h"
#include "metadatalookup.h"

DeleteMetadataCommand::DeleteMetadataCommand(int metadataId, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(metadataId, file, parent)
{
    keep(MetadataLookup(file).link(metadataId));
}

DeleteMetadataCommand::DeleteMetadataCommand(const SourceMetadata &link, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
{
    keep(link);
}

void DeleteMetadataCommand::keep(const SourceMetadata &link)
{
    m_link = link;
    if (!m_link.isValid())
        invalidate();
}

void DeleteMetadataCommand::redo()
{
    noteWrite(file()->deleteMetadata(m_link));
}

void DeleteMetadataCommand::undo()
{
    noteWrittenId(file()->saveMetadata(m_link));
}
