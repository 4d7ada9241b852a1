/*
 * Changes a source's title or icon, reading the current version from the file by the source id and
 * saving it with saveSource.
 */
#include "updatesourcecommand.h"

#include "bzxfile.h"

UpdateSourceCommand::UpdateSourceCommand(const Source &source, BZXFile *file, QUndoCommand *parent)
    : IModelUpdateFileManipulationCommand<Source>(source, file, parent)
{
    // No further check follows, unlike the other update commands.
    refreshOldRecord();
}

Source UpdateSourceCommand::currentRecord(const Source &record) const
{
    return file() ? file()->source(record.sourceId()) : emptyRecord<Source>();
}

bool UpdateSourceCommand::saveRecord(const Source &record)
{
    return file()->saveSource(record) >= 0;
}

QList<RecordReference> UpdateSourceCommand::references(const Source &record) const
{
    return {{RecordReference::Source, record.sourceId()}};
}
