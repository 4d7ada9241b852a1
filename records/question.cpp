#include "question.h"

#include "readsqlfield.h"
#include "setifchanged.h"

class QuestionData : public QSharedData
{
public:
    bool fromSqlRecord(const QSqlRecord &row, const QString &queryId);

    int questionId = -1;
    QString question;
    int questionOrder = 0;
};

bool QuestionData::fromSqlRecord(const QSqlRecord &row, const QString &queryId)
{
    RowReader reader(row, queryId);
    questionId = reader.read<int>(QStringLiteral("questionId"), -1);
    question = reader.read<QString>(QStringLiteral("question"), QString());
    questionOrder = reader.read<int>(QStringLiteral("questionOrder"), 0);
    return reader.allRead();
}

template <>
const RecordTable &IModel<int, QuestionField>::table()
{
    using F = QuestionField;
    static const RecordTable table = RecordTable(QStringLiteral("Question"), QStringLiteral("tbl_question"),
                                                 QStringLiteral("tbl_question"))
            .field(int(F::QuestionId), QStringLiteral("questionId"), QStringLiteral("INTEGER"), -1, RecordTable::Key)
            .field(int(F::Question), QStringLiteral("question"), QStringLiteral("TEXT"))
            .field(int(F::QuestionOrder), QStringLiteral("questionOrder"), QStringLiteral("INTEGER"), 0);
    return table;
}

Question::Question() : d(new QuestionData) {}

Question::Question(const QSqlRecord &row, const QString &queryId) : d(new QuestionData)
{
    setReadFromRow(d->fromSqlRecord(row, queryId));
}

Question::Question(const Question &other) = default;
Question &Question::operator=(const Question &other) = default;
Question::~Question() = default;

QVariant Question::fieldValue(int field, bool) const
{
    switch (QuestionField(field)) {
    case QuestionField::QuestionId: return d->questionId;
    case QuestionField::Question: return d->question;
    case QuestionField::QuestionOrder: return d->questionOrder;
    }
    return QVariant();
}

int Question::questionId() const { return d->questionId; }
void Question::setQuestionId(int value) { setIfChanged(d, &QuestionData::questionId, value); }
QString Question::question() const { return d->question; }
void Question::setQuestion(const QString &value) { setIfChanged(d, &QuestionData::question, value); }
int Question::questionOrder() const { return d->questionOrder; }
void Question::setQuestionOrder(int value) { setIfChanged(d, &QuestionData::questionOrder, value); }

QList<Question> Question::findAll(QSqlDatabase db)
{
    return findAllAs<Question>(db);
}
