#include "addzelbigroupcommand.h"

#include "bzxfile.h"
#include "idmanager.h"
#include "sharedmodelaccess.h"

AddZelbiGroupCommand::AddZelbiGroupCommand(const ZelbiGroup &link, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
    , m_link(link)
{
    const bool partsExist = file && file->zelbi(link.zelbiId()).isValid()
            && recordByKey(file->groupModelAccess(), link.groupId()).isValid();
    if (!m_link.isValid()) {
        invalidate();
        return;
    }
    if (!partsExist) {
        invalidateForMissing({{RecordReference::Zelbi, link.zelbiId()}, {RecordReference::Group, link.groupId()}});
        return;
    }
    if (m_link.id() <= 0)
        m_link.setId(IdManager::instance().nextZelbiGroupId());
}

void AddZelbiGroupCommand::redo()
{
    if (referencesExist({{RecordReference::Zelbi, m_link.zelbiId()}, {RecordReference::Group, m_link.groupId()}}))
        noteWrittenId(file()->saveZelbiGroup(m_link));
}

void AddZelbiGroupCommand::undo()
{
    if (!takeRefusal())
        noteWrite(file()->deleteZelbiGroup(m_link));
}
