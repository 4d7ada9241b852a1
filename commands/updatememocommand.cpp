#include "updatememocommand.h"

#include "bzxfile.h"

namespace {
// Memos share their block explicitly; the command must not follow later edits of the
// caller's copy.
Memo detached(const Memo &memo)
{
    Memo copy(memo);
    copy.detach();
    return copy;
}
} // namespace

UpdateMemoCommand::UpdateMemoCommand(const Memo &memo, BZXFile *file, QUndoCommand *parent)
    : IModelUpdateFileManipulationCommand<Memo>(detached(memo), file, parent)
{
    refreshOldRecord();
    // A memo without a span or an answer is not a memo; the store would keep it anyway.
    if (!newRecord().isValid())
        invalidate();
}

Memo UpdateMemoCommand::currentRecord(const Memo &record) const
{
    return file() ? file()->memo(record.memoId()) : emptyRecord<Memo>();
}

bool UpdateMemoCommand::saveRecord(const Memo &record)
{
    return file()->saveMemo(record) >= 0;
}

QList<RecordReference> UpdateMemoCommand::references(const Memo &record) const
{
    return {{RecordReference::Source, record.sourceId()},
            {RecordReference::Question, record.questionId()},
            {RecordReference::Memo, record.memoId()}};
}
