/*
 * Keeps the open project's questions in question order. They are loaded and stable-sorted on open.
 * A new question is placed before any existing question with the same order. An update that
 * touches the QuestionOrder field emits requestSortInternal, which runs sortInternal. That slot
 * moves rows one at a time and then emits questionsOrderChanged, so the answer models refresh
 * their order role.
 */
#include "questionmodel.h"

#include <QDebug>

#include <algorithm>

namespace {
bool byOrder(const Question &a, const Question &b)
{
    return a.questionOrder() < b.questionOrder();
}
} // namespace

QuestionModel::QuestionModel(QObject *parent) : IModelList(parent)
{
    // The auto connection queues the sort onto the model's thread when the request is emitted from
    // another thread.
    connect(this, &QuestionModel::requestSortInternal, this, &QuestionModel::sortInternal);
}

QuestionModel::~QuestionModel() = default;

Question QuestionModel::get(int index) const
{
    return at(index);
}

void QuestionModel::onFileOpened()
{
    QList<Question> questions = Question::findAll(QSqlDatabase());
    // A stable sort keeps the load order among questions with equal order.
    std::stable_sort(questions.begin(), questions.end(), byOrder);
    setList(questions);
}

// Before any existing question of the same order.
int QuestionModel::insertPosition(const Question &record) const
{
    QMutexLocker locker(&m_mutex);
    // Example: orders [1,2,2,3] and a new question of order 2. Rows 3, 2 and 1 fail the test, row
    // 0 passes, so the result is 1 and the new question goes before both 2s.
    for (int row = m_list.size() - 1; row >= 0; --row) {
        if (m_list.at(row).questionOrder() < record.questionOrder())
            return row + 1;
    }
    // With no smaller order, or an empty list, the question goes to the top.
    return 0;
}

void QuestionModel::onModelUpdated(int row, const Question &record, const QVector<int> &roles)
{
    Q_UNUSED(row)
    Q_UNUSED(record)
    if (roles.contains(int(QuestionField::QuestionOrder)))
        emit requestSortInternal();
}

QString QuestionModel::questionTitle(int questionId) const
{
    return itemById(questionId).question();
}

bool QuestionModel::hasQuestionTitle(const QString &title) const
{
    const QList<Question> list = records();
    return std::any_of(list.cbegin(), list.cend(), [&title](const Question &q) { return q.question() == title; });
}

int QuestionModel::questionOrder(int questionId) const
{
    return itemById(questionId).questionOrder();
}

int QuestionModel::nextOrder() const
{
    // Starting from 0 makes an empty list give 1 and leaves negative orders out of the result.
    // Example: orders 3 and 7 give 8.
    int largest = 0;
    for (const Question &question : records())
        largest = qMax(largest, question.questionOrder());
    return largest + 1;
}

int QuestionModel::indexOfKeyFromStart(int questionId) const
{
    QMutexLocker locker(&m_mutex);
    for (int row = 0; row < m_list.size(); ++row) {
        if (m_list.at(row).questionId() == questionId)
            return row;
    }
    return -1;
}

// Runs on the model's thread, the only one that changes rows, so the positions found in
// the list stay right between the lookups and the moves.
void QuestionModel::sortInternal()
{
    // Sorting works on a copy, so the target order is fixed before any row moves.
    QList<Question> sorted = records();
    if (sorted.isEmpty())
        return;
    qDebug() << "sortint";
    std::stable_sort(sorted.begin(), sorted.end(), byOrder);
    bool moved = false;
    // Walks the target positions from the bottom, bringing the question that belongs at i into row
    // i.
    for (int i = sorted.size() - 1; i >= 0; --i) {
        const int n = indexOfKeyFromStart(sorted.at(i).questionId());
        if (n < 0 || n == i)
            continue;
        // beginMoveRows counts the destination before removal. For example, n=0 and i=2 pass 3,
        // which matches m_list.move(0, 2).
        const int destination = n < i ? i + 1 : i;
        qDebug() << "1) move oI" << n << "nI" << destination << "i" << i;
        // A move that beginMoveRows rejects is skipped, and the list is left untouched for that
        // row.
        if (!beginMoveRows(QModelIndex(), n, n, QModelIndex(), destination))
            continue;
        qDebug() << "2) move oI" << n << "nI" << destination << "i" << i;
        {
            // The lock covers only the list change, so handlers of the move signals can read the
            // list without it held.
            QMutexLocker locker(&m_mutex);
            m_list.move(n, i);
        }
        endMoveRows();
        moved = true;
    }
    // Emitted only when at least one row moved.
    if (moved)
        emit questionsOrderChanged();
}
