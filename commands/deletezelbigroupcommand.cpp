/*
 * Holds the zelbi-group link record as it is given, deletes it on redo and saves it on undo. An
 * invalid link invalidates the command.
 */
#include "deletezelbigroupcommand.h"

#include "bzxfile.h"

DeleteZelbiGroupCommand::DeleteZelbiGroupCommand(const ZelbiGroup &link, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
    , m_link(link)
{
    if (!m_link.isValid())
        invalidate();
}

void DeleteZelbiGroupCommand::redo()
{
    noteWrite(file()->deleteZelbiGroup(m_link));
}

void DeleteZelbiGroupCommand::undo()
{
    noteWrittenId(file()->saveZelbiGroup(m_link));
}
