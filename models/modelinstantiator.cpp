#include "modelinstantiator.h"

#include "bzxfile.h"
#include "idmanager.h"
#include "questionmodel.h"

#include <QDateTime>

ModelInstantiator::ModelInstantiator(QObject *parent) : QObject(parent) {}

Zelbi ModelInstantiator::zelbi(bool assignNewId) const
{
    Zelbi zelbi;
    zelbi.setTitle(tr("Untitled", "Zelbi title"));
    if (assignNewId)
        zelbi.setZelbiId(IdManager::instance().nextZelbiId());
    return zelbi;
}

Question ModelInstantiator::question(bool assignNewId) const
{
    Question question;
    if (assignNewId)
        question.setQuestionId(IdManager::instance().nextQuestionId());
    // Without the shared models (no start-up yet) the new question is the first.
    const auto *questions = qobject_cast<const QuestionModel *>(BZXFile::instance()->getQuestionModel());
    question.setQuestionOrder(questions ? questions->nextOrder() : 1);
    return question;
}

Highlight ModelInstantiator::highlight() const
{
    Highlight highlight;
    highlight.setTimestamp(QDateTime::currentDateTime());
    return highlight;
}

Memo ModelInstantiator::memo() const
{
    Memo memo;
    memo.setTimestamp(QDateTime::currentDateTime());
    return memo;
}

Source ModelInstantiator::source() const
{
    return Source();
}

SourceMetadataValue ModelInstantiator::sourceMetadataValue() const
{
    SourceMetadataValue value;
    value.setValueId(IdManager::instance().nextSourceMetadataValueId());
    return value;
}
