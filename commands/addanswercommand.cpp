#include "addanswercommand.h"

#include "bzxfile.h"
#include "idmanager.h"

#include <QDateTime>

AddAnswerCommand::AddAnswerCommand(const QuestionAnswer &answer, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
    , m_answer(answer)
{
    m_answer.setAnswerId(IdManager::instance().nextAnswerId());
    m_answer.setAuthor(currentAuthor());
    m_answer.setTimestamp(QDateTime::currentDateTime());
}

QuestionAnswer AddAnswerCommand::blankAnswer(int sourceId, int questionId)
{
    QuestionAnswer answer;
    answer.setSourceId(sourceId);
    answer.setQuestionId(questionId);
    answer.setAnswer(QString());
    return answer;
}

void AddAnswerCommand::redo()
{
    if (referencesExist({{RecordReference::Source, m_answer.sourceId()},
                         {RecordReference::Question, m_answer.questionId()}}))
        noteWrittenId(file()->saveAnswer(m_answer));
}

void AddAnswerCommand::undo()
{
    if (!takeRefusal())
        noteWrite(file()->deleteAnswer(m_answer.answerId()));
}
