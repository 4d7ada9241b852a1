#include "questionanswermainmodel.h"

#include "question.h"
#include "source.h"

#include <QThreadPool>

QuestionAnswerMainModel::QuestionAnswerMainModel(QuestionModel *questions, QObject *parent)
    : QuestionAnswerModelBase(questions, parent)
{
}

QuestionAnswerMainModel::~QuestionAnswerMainModel()
{
    waitForTrackedTasks();
}

// Reached through the base's fileOpened connection only, so one open loads once.
void QuestionAnswerMainModel::onFileOpened()
{
    refreshAsync();
}

void QuestionAnswerMainModel::onModelAdded(int row, const QuestionAnswer &record)
{
    Q_UNUSED(row)
    emit modelAdded(record);
}

void QuestionAnswerMainModel::onModelUpdated(int row, const QuestionAnswer &record, const QVector<int> &roles)
{
    Q_UNUSED(row)
    Q_UNUSED(roles)
    emit modelUpdated(record);
}

QuestionAnswer QuestionAnswerMainModel::answer(int sourceId, int questionId) const
{
    return findAnswer(sourceId, questionId);
}

QList<QuestionAnswer> QuestionAnswerMainModel::answersOfSource(int sourceId) const
{
    QList<QuestionAnswer> answers;
    for (const QuestionAnswer &answer : records()) {
        if (answer.sourceId() == sourceId)
            answers.append(answer);
    }
    return answers;
}

QHash<int, int> QuestionAnswerMainModel::textLengthPerSource() const
{
    QHash<int, int> lengths;
    for (const QuestionAnswer &answer : records())
        lengths[answer.sourceId()] += shownTextLength(answer);
    return lengths;
}

int QuestionAnswerMainModel::shownTextLength(const QuestionAnswer &answer)
{
    return answer.shownLength();
}

QuestionAnswer QuestionAnswerMainModel::answerFragment(int sourceId, int questionId, int from, int to,
                                                       bool convert) const
{
    const QuestionAnswer whole = answer(sourceId, questionId);
    // Built in place: a copy would report itself valid.
    if (!whole.isValid())
        return QuestionAnswer();
    if (from >= whole.answerLength() || to == 0 || from < 0)
        return QuestionAnswer();
    const int storedFrom = convert ? whole.plainToStoredOffset(from, false) : from;
    const int storedTo = convert ? whole.plainToStoredOffset(to, true) : to;
    return QuestionAnswer(whole, storedFrom, storedTo);
}

QuestionAnswer QuestionAnswerMainModel::answerFragmentFor(const Source &source, const Question &question, int from,
                                                          int to) const
{
    return answerFragment(source.sourceId(), question.questionId(), from, to, true);
}

QuestionAnswer QuestionAnswerMainModel::itemById(int answerId) const
{
    return IModelList::itemById(answerId);
}

QList<QuestionAnswer> QuestionAnswerMainModel::list() const
{
    return records();
}

void QuestionAnswerMainModel::refreshAsync()
{
    startTracked(QThreadPool::globalInstance(), [this] {
        const quint64 generation = currentGeneration();
        const quint64 since = beginLoad();
        const QList<QuestionAnswer> answers = QuestionAnswer::findAll(QSqlDatabase());
        deliverIfCurrent(generation, [this, answers, since] {
            setLoadedList(answers, since);
            emit dataFetched(answers);
        });
    });
}
