#include "addmemocommand.h"

#include "bzxfile.h"
#include "idmanager.h"

AddMemoCommand::AddMemoCommand(const Memo &memo, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
    , m_memo(memo)
{
    if (!m_memo.isValid()) {
        invalidate();
        return;
    }
    m_memo.detach();
    m_memo.setMemoId(IdManager::instance().nextMemoId());
    m_memo.setAuthor(currentAuthor());
}

void AddMemoCommand::redo()
{
    FileManipulationCommand::redo();
    if (referencesExist({{RecordReference::Source, m_memo.sourceId()}, {RecordReference::Question, m_memo.questionId()}}))
        noteWrittenId(file()->saveMemo(m_memo));
}

void AddMemoCommand::undo()
{
    if (!takeRefusal())
        noteWrite(file()->deleteMemo(m_memo));
    FileManipulationCommand::undo();
}
