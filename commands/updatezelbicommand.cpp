/*
 * Changes a zelbi through the shared zelbi model. It refuses a new parent that would close a loop,
 * found by walking the stored parent chain upward from that parent.
 */
#include "updatezelbicommand.h"

#include "bzxfile.h"
#include "sharedmodelaccess.h"

#include <QHash>
#include <QSet>

UpdateZelbiCommand::UpdateZelbiCommand(const Zelbi &zelbi, BZXFile *file, QUndoCommand *parent)
    : IModelUpdateFileManipulationCommand<Zelbi>(zelbi, file, parent)
{
    refreshOldRecord();
    // The walk runs only for a command still valid after the base's checks.
    if (isValid() && parentWouldLoop())
        invalidate();
}

bool UpdateZelbiCommand::parentWouldLoop() const
{
    const int id = newRecord().zelbiId();
    int ancestor = newRecord().parentZelbiId();
    if (ancestor == id)
        return true;
    ZelbiModelAccess *zelbis = file() ? file()->zelbiModelAccess() : nullptr;
    // A parent id of zero or below starts no chain to walk.
    if (!zelbis || ancestor <= 0)
        return false;
    QHash<int, int> parentOf;
    for (const Zelbi &zelbi : zelbis->records())
        parentOf.insert(zelbi.zelbiId(), zelbi.parentZelbiId());
    // Stored chains may already loop; each zelbi is passed once.
    QSet<int> seen;
    // Example: zelbi 5 is given parent 7, and the stored chain is 7→9 and 9→5. The walk visits 7,
    // then 9, then reaches 5 and reports a loop.
    while (ancestor > 0 && !seen.contains(ancestor)) {
        if (ancestor == id)
            return true;
        seen.insert(ancestor);
        // An id the model lacks gives -1 and ends the walk.
        ancestor = parentOf.value(ancestor, -1);
    }
    return false;
}

Zelbi UpdateZelbiCommand::currentRecord(const Zelbi &record) const
{
    return recordInModel(file() ? file()->zelbiModelAccess() : nullptr, record.zelbiId());
}

bool UpdateZelbiCommand::saveRecord(const Zelbi &record)
{
    return file()->saveZelbi(record) >= 0;
}

QList<RecordReference> UpdateZelbiCommand::references(const Zelbi &record) const
{
    QList<RecordReference> references{{RecordReference::Zelbi, record.zelbiId()}};
    if (record.parentZelbiId() > 0)
        references.append({RecordReference::Zelbi, record.parentZelbiId()});
    return references;
}
