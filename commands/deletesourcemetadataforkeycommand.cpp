/*
 * Collects every link between a source and one key through MetadataLookup and adds a
 * DeleteMetadataCommand child for each. It has no redo or undo of its own, so it acts only through
 * those children.
 */
#include "deletesourcemetadataforkeycommand.h"

#include "deletemetadatacommand.h"
#include "metadatalookup.h"

DeleteSourceMetadataForKeyCommand::DeleteSourceMetadataForKeyCommand(int keyId, const Source &source, BZXFile *file,
                                                                     QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
{
    const QList<SourceMetadata> links = MetadataLookup(file).metadataForSourceAndKey(keyId, source);
    if (links.isEmpty()) {
        invalidate();
        return;
    }
    for (const SourceMetadata &link : links)
        new DeleteMetadataCommand(link, file, this);
}
