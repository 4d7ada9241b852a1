#pragma once

#include "imodellist.h"
#include "questionanswer.h"
#include "sharedmodelaccess.h"

class QuestionModel;

// Answers with their question's text and order as extra roles, for the shared answer
// list and the per-view answer lists. A sourceId of 0 stands for all sources.
class QuestionAnswerModelBase : public IModelList<QuestionAnswer, int, QuestionAnswerField, QuestionAnswerModelAccess>
{
    Q_OBJECT
    Q_PROPERTY(int sourceId READ sourceId WRITE setSourceId NOTIFY sourceIdChanged)

public:
    static const int QuestionRole;
    static const int QuestionOrderRole;

    QuestionAnswerModelBase(QuestionModel *questions, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    virtual void onSourceIdChanged();

    int sourceId() const;
    void setSourceId(int sourceId);

    // A copy of the first answer of that source and question, or the empty answer.
    QuestionAnswer findAnswer(int sourceId, int questionId) const;

    QuestionModel *questionModel() const { return m_questions; }

signals:
    void sourceIdChanged();

private:
    QuestionModel *m_questions;
    int m_sourceId = 0;
};
