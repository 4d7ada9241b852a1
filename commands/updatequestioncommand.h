#pragma once

// First: the base template names emptyRecord, which the record headers declare.
#include "question.h"

#include "imodelupdatefilemanipulationcommand.h"

// Replaces a stored question (its text or its order number) by a changed version; undo
// writes the stored version back. A question that is not stored cannot be changed: undo
// would have nothing to write back.
class UpdateQuestionCommand : public IModelUpdateFileManipulationCommand<Question>
{
public:
    UpdateQuestionCommand(const Question &question, BZXFile *file, QUndoCommand *parent);

protected:
    Question currentRecord(const Question &record) const override;
    bool saveRecord(const Question &record) override;
    QList<RecordReference> references(const Question &record) const override;
};
