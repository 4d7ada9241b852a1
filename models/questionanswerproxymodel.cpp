/*
 * Sorts a per-view answer model by question order, ascending. The proxy creates that model as its
 * child and forwards the sourceId property to it.
 */
#include "questionanswerproxymodel.h"

#include "questionanswermodel.h"

QuestionAnswerProxyModel::QuestionAnswerProxyModel(QObject *parent)
    : QSortFilterProxyModel(parent), m_answers(new QuestionAnswerModel(this))
{
    setSourceModel(m_answers);
    setSortRole(QuestionAnswerModelBase::QuestionOrderRole);
    // Sorting on column 0 makes the proxy re-sort when the answer model announces a changed
    // QuestionOrderRole.
    sort(0, Qt::AscendingOrder);
    connect(m_answers, &QuestionAnswerModelBase::sourceIdChanged, this, &QuestionAnswerProxyModel::sourceIdChanged);
}

int QuestionAnswerProxyModel::sourceId() const
{
    return m_answers->sourceId();
}

void QuestionAnswerProxyModel::setSourceId(int sourceId)
{
    m_answers->setSourceId(sourceId);
}
