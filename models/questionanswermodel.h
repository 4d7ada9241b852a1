#pragma once

#include "questionanswermodelbase.h"

#include <QPointer>

class QuestionAnswerMainModel;

// The answers of one source for one view, kept as a filtered copy of the project's answer
// list. Bursts of changes of the shared list cause one refilter per event-loop pass.
class QuestionAnswerModel : public QuestionAnswerModelBase
{
    Q_OBJECT

public:
    explicit QuestionAnswerModel(QObject *parent = nullptr);
    ~QuestionAnswerModel() override;

    void onSourceIdChanged() override;

    // The store's look-ups, answered from this model's copy; excerpts are cut by the
    // shared model, which holds every answer this one does.
    QuestionAnswer answer(int sourceId, int questionId) const override;
    QuestionAnswer answerFragment(int sourceId, int questionId, int from, int to, bool convert) const override;
    QList<QuestionAnswer> answersOfSource(int sourceId) const override;
    QuestionAnswer itemById(int answerId) const override;

public slots:
    void onDataFetched(const QList<QuestionAnswer> &data);
    void updateFromMainModel();
    void delayedUpdateFromMainModel();
    void onModelAddedToMainModel(const QuestionAnswer &model);
    void onModelUpdatedInMainModel(const QuestionAnswer &model);
    void filterAndSetData(const QList<QuestionAnswer> &data);
    void onQuestionsOrderChanged();

private:
    QPointer<QuestionAnswerMainModel> m_mainModel;
    bool m_pendingUpdateFromMainModel = false;
};
