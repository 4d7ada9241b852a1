#pragma once

#include "filemanipulationcommand.h"
#include "source.h"

// Takes every value of one key away from a source (one child command per link); a source
// without a value of the key is no command.
class DeleteSourceMetadataForKeyCommand : public FileManipulationCommand
{
public:
    DeleteSourceMetadataForKeyCommand(int keyId, const Source &source, BZXFile *file, QUndoCommand *parent);
};
