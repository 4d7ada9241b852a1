/*
 * Keeps, as a filtered copy of the shared answer list, only the answers whose sourceId equals this
 * model's own. The constructor wires it to the shared model's signals. A single added or updated
 * answer is applied in place, while resets, inserts, removals, data changes and the initial data
 * set only schedule a full refilter. A pending flag folds those refilters into one pass per
 * event-loop turn. A change of question order re-announces the QuestionOrderRole of every row, so
 * a sorting proxy above can reorder. Lookups are answered from the copy; excerpts are delegated to
 * the shared model.
 */
#include "questionanswermodel.h"

#include "bzxfile.h"
#include "questionanswermainmodel.h"
#include "questionmodel.h"

#include <QTimer>

// Both shared models come from the store singleton through dynamic_cast, so a model of the wrong
// type arrives as null. The connections for that model are then skipped, and the copy stays empty.
QuestionAnswerModel::QuestionAnswerModel(QObject *parent)
    : QuestionAnswerModelBase(dynamic_cast<QuestionModel *>(BZXFile::instance()->questionModelAccess()), parent),
      m_mainModel(dynamic_cast<QuestionAnswerMainModel *>(BZXFile::instance()->questionAnswerMainModelAccess()))
{
    if (QuestionAnswerMainModel *main = m_mainModel) {
        connect(main, &QuestionAnswerMainModel::dataFetched, this, &QuestionAnswerModel::onDataFetched);
        connect(main, &QuestionAnswerMainModel::modelAdded, this, &QuestionAnswerModel::onModelAddedToMainModel);
        // modelUpdated is overloaded, so qOverload picks the variant that carries one answer.
        connect(main, qOverload<const QuestionAnswer &>(&QuestionAnswerMainModel::modelUpdated), this,
                &QuestionAnswerModel::onModelUpdatedInMainModel);
        // Every bulk change of the shared list goes through the delayed refilter rather than
        // reacting row by row.
        connect(main, &IModelListBase::initialDataSet, this, &QuestionAnswerModel::delayedUpdateFromMainModel);
        connect(main, &QAbstractItemModel::modelReset, this, &QuestionAnswerModel::delayedUpdateFromMainModel);
        connect(main, &QAbstractItemModel::dataChanged, this, &QuestionAnswerModel::delayedUpdateFromMainModel);
        connect(main, &QAbstractItemModel::rowsInserted, this, &QuestionAnswerModel::delayedUpdateFromMainModel);
        connect(main, &QAbstractItemModel::rowsRemoved, this, &QuestionAnswerModel::delayedUpdateFromMainModel);
    }
    if (QuestionModel *questions = questionModel())
        connect(questions, &QuestionModel::questionsOrderChanged, this, &QuestionAnswerModel::onQuestionsOrderChanged);
}

QuestionAnswerModel::~QuestionAnswerModel()
{
    waitForTrackedTasks();
}

void QuestionAnswerModel::onSourceIdChanged()
{
    // A new sourceId invalidates the whole copy. It is rebuilt on the next event-loop turn, like
    // any other bulk change.
    delayedUpdateFromMainModel();
}

QuestionAnswer QuestionAnswerModel::answer(int sourceId, int questionId) const
{
    return findAnswer(sourceId, questionId);
}

QuestionAnswer QuestionAnswerModel::answerFragment(int sourceId, int questionId, int from, int to, bool convert) const
{
    // Only this model's own source is held. Any other sourceId yields the empty answer without
    // asking the shared model.
    if (!m_mainModel || sourceId != this->sourceId())
        return QuestionAnswer();
    return m_mainModel->answerFragment(sourceId, questionId, from, to, convert);
}

QList<QuestionAnswer> QuestionAnswerModel::answersOfSource(int sourceId) const
{
    return sourceId == this->sourceId() ? records() : QList<QuestionAnswer>();
}

QuestionAnswer QuestionAnswerModel::itemById(int answerId) const
{
    return IModelList::itemById(answerId);
}

void QuestionAnswerModel::onDataFetched(const QList<QuestionAnswer> &data)
{
    // A fetch delivers the complete list, so it is filtered at once instead of waiting for the
    // next turn.
    filterAndSetData(data);
}

void QuestionAnswerModel::updateFromMainModel()
{
    // The flag is cleared before the rebuild, so a change that arrives during setList schedules a
    // fresh pass instead of being lost.
    m_pendingUpdateFromMainModel = false;
    filterAndSetData(m_mainModel ? m_mainModel->list() : QList<QuestionAnswer>());
}

void QuestionAnswerModel::delayedUpdateFromMainModel()
{
    // Example: rowsInserted and then dataChanged in the same turn. The first call sets the flag
    // and schedules the refilter, the second returns here, and one rebuild runs on the next turn.
    if (m_pendingUpdateFromMainModel)
        return;
    m_pendingUpdateFromMainModel = true;
    // The timer uses this as its context, so the call is dropped if the model is destroyed before
    // it fires.
    QTimer::singleShot(0, this, &QuestionAnswerModel::updateFromMainModel);
}

void QuestionAnswerModel::onModelAddedToMainModel(const QuestionAnswer &model)
{
    // Answers of other sources are ignored, so the copy never holds them.
    if (model.sourceId() == sourceId())
        addOrUpdateModel(model);
}

void QuestionAnswerModel::onModelUpdatedInMainModel(const QuestionAnswer &model)
{
    if (model.sourceId() == sourceId())
        addOrUpdateModel(model);
}

void QuestionAnswerModel::filterAndSetData(const QList<QuestionAnswer> &data)
{
    QList<QuestionAnswer> answers;
    for (const QuestionAnswer &answer : data) {
        if (answer.sourceId() == sourceId())
            answers.append(answer);
    }
    // Answers keep the shared list's order; sorting by question order is left to the proxy.
    setList(answers);
}

void QuestionAnswerModel::onQuestionsOrderChanged()
{
    // Reordering questions changes no answer record, only the order that is looked up per row, so
    // only that role is re-announced.
    emitDataChangedForAllRows({QuestionOrderRole});
}
