#include "deletememocommand.h"

#include "bzxfile.h"

DeleteMemoCommand::DeleteMemoCommand(int memoId, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(memoId, file, parent)
{
    keep(file ? file->memo(memoId) : emptyRecord<Memo>());
}

DeleteMemoCommand::DeleteMemoCommand(const Memo &memo, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
{
    keep(memo);
}

void DeleteMemoCommand::keep(const Memo &memo)
{
    m_memo = memo;
    if (!m_memo.isValid()) {
        invalidate();
        return;
    }
    // Undo must write back the memo as it was now, whatever the caller's copy becomes.
    m_memo.detach();
}

void DeleteMemoCommand::redo()
{
    noteWrite(file()->deleteMemo(m_memo));
}

void DeleteMemoCommand::undo()
{
    noteWrittenId(file()->saveMemo(m_memo));
}
