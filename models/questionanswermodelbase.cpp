/*
 * Serves answer records as item-model rows and adds two computed roles, the question's title and
 * its order. Both are looked up in the question model by the row's questionId. It also holds the
 * sourceId property used by the shared and per-view answer lists, and calls the virtual
 * onSourceIdChanged hook after each real change.
 */
#include "questionanswermodelbase.h"

#include "questionmodel.h"

// The extra roles sit just past the record's last field, so they cannot clash with the field roles
// numbered after the fields.
const int QuestionAnswerModelBase::QuestionRole = QuestionAnswer::lastField() + 1;
const int QuestionAnswerModelBase::QuestionOrderRole = QuestionAnswer::lastField() + 2;

QuestionAnswerModelBase::QuestionAnswerModelBase(QuestionModel *questions, QObject *parent)
    : IModelList(parent), m_questions(questions)
{
}

QVariant QuestionAnswerModelBase::data(const QModelIndex &index, int role) const
{
    if (role == QuestionRole || role == QuestionOrderRole) {
        // Without a question model, or for an invalid or out-of-range index, the computed roles
        // are an empty QVariant.
        if (!m_questions || !index.isValid() || index.row() >= rowCount())
            return QVariant();
        const int questionId = recordAt(index).questionId();
        if (role == QuestionRole)
            return m_questions->questionTitle(questionId);
        return m_questions->questionOrder(questionId);
    }
    return recordData(index, role);
}

QHash<int, QByteArray> QuestionAnswerModelBase::roleNames() const
{
    // Built once on first call and shared by every instance.
    static const QHash<int, QByteArray> names = recordRoleNamesWith<QuestionAnswer>({
            {QuestionRole, QByteArrayLiteral("question")},
            {QuestionOrderRole, QByteArrayLiteral("questionOrder")},
    });
    return names;
}

void QuestionAnswerModelBase::onSourceIdChanged() {}

int QuestionAnswerModelBase::sourceId() const
{
    return m_sourceId;
}

void QuestionAnswerModelBase::setSourceId(int sourceId)
{
    // Assigning the same id emits nothing and skips the hook, so a repeated binding update does
    // not trigger a refilter.
    if (m_sourceId == sourceId)
        return;
    m_sourceId = sourceId;
    // The signal goes out before the hook, so listeners already see the new id when a subclass
    // starts its reload.
    emit sourceIdChanged();
    onSourceIdChanged();
}

QuestionAnswer QuestionAnswerModelBase::findAnswer(int sourceId, int questionId) const
{
    for (const QuestionAnswer &answer : records()) {
        if (answer.sourceId() == sourceId && answer.questionId() == questionId)
            return answer;
    }
    return QuestionAnswer(); // a copy of the empty record would report itself valid
}
