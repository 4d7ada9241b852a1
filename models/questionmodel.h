#pragma once

#include "imodellist.h"
#include "question.h"
#include "sharedmodelaccess.h"

// The questions of the open project in question order. Loaded synchronously when a project
// opens; a changed order re-sorts the rows with moves, so views keep their state.
class QuestionModel : public IModelList<Question, int, QuestionField, QuestionModelAccess>
{
    Q_OBJECT

public:
    explicit QuestionModel(QObject *parent = nullptr);
    ~QuestionModel() override;

    using IModelListBase::get;
    // A copy of the question at the row; the empty question out of range.
    Q_INVOKABLE Question get(int index) const;

    void onFileOpened() override;
    int insertPosition(const Question &record) const override;
    void onModelUpdated(int row, const Question &record, const QVector<int> &roles) override;

    QString questionTitle(int questionId) const override;
    bool hasQuestionTitle(const QString &title) const override;
    int questionOrder(int questionId) const;
    int nextOrder() const;

signals:
    void requestSortInternal();
    void questionsOrderChanged();

public slots:
    void sortInternal();

private:
    int indexOfKeyFromStart(int questionId) const;
};
