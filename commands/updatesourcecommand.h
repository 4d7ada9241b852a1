#pragma once

// First: the base template names emptyRecord, which the record headers declare.
#include "source.h"

#include "imodelupdatefilemanipulationcommand.h"

// Replaces a stored source (its title or icon) by a changed version; undo writes the
// stored version back.
class UpdateSourceCommand : public IModelUpdateFileManipulationCommand<Source>
{
public:
    UpdateSourceCommand(const Source &source, BZXFile *file, QUndoCommand *parent);

protected:
    Source currentRecord(const Source &record) const override;
    bool saveRecord(const Source &record) override;
    QList<RecordReference> references(const Source &record) const override;
};
