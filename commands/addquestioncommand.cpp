#include "addquestioncommand.h"

#include "addanswercommand.h"
#include "bzxfile.h"
#include "idmanager.h"
#include "recordnames.h"
#include "sharedmodelaccess.h"
#include "source.h"

AddQuestionCommand::AddQuestionCommand(const Question &question, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
    , m_question(RecordNames::withTrimmedName(question))
{
    // A question without text names nothing the user could pick or answer.
    if (m_question.question().isEmpty()) {
        invalidate();
        return;
    }
    if (m_question.questionId() < 1) {
        m_question.setQuestionId(IdManager::instance().nextQuestionId());
    } else if (file && file->question(m_question.questionId()).isValid()) {
        // Undoing would delete the question that is already stored under that id.
        invalidate();
        return;
    }
    if (!file)
        return;
    // The stored sources, not the model's: a model still catching up with a step that
    // removed sources would give answers to sources that are gone.
    for (const Source &source : Source::findAll())
        new AddAnswerCommand(AddAnswerCommand::blankAnswer(source.sourceId(), m_question.questionId()), file, this);
}

void AddQuestionCommand::redo()
{
    noteWrittenId(file()->saveQuestion(m_question));
    FileManipulationCommand::redo();
}

void AddQuestionCommand::undo()
{
    FileManipulationCommand::undo();
    noteWrite(file()->deleteQuestion(m_question.questionId()));
}
