#pragma once

#include "imodel.h"

#include <QMetaType>
#include <QSharedDataPointer>

enum class QuestionField {
    QuestionId = 257,
    Question,
    QuestionOrder,
};

class QuestionData;

// One question of a project: its text and its place among the questions.
class Question : public IModel<int, QuestionField>
{
    Q_GADGET
    Q_PROPERTY(int questionId READ questionId WRITE setQuestionId)
    Q_PROPERTY(QString question READ question WRITE setQuestion)
    Q_PROPERTY(int questionOrder READ questionOrder WRITE setQuestionOrder)

public:
    Question();
    Question(const QSqlRecord &row, const QString &queryId);
    Question(const Question &other);
    Question &operator=(const Question &other);
    ~Question() override;

    int id() const override { return questionId(); }
    QVariant fieldValue(int field, bool forSaving = false) const override;

    int questionId() const;
    void setQuestionId(int value);
    QString question() const;
    void setQuestion(const QString &value);
    int questionOrder() const;
    void setQuestionOrder(int value);

    static QList<Question> findAll(QSqlDatabase db = QSqlDatabase());

private:
    QSharedDataPointer<QuestionData> d;
};

template <>
const RecordTable &IModel<int, QuestionField>::table();

Q_DECLARE_METATYPE(Question)
