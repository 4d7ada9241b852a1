#pragma once

#include <QSortFilterProxyModel>

class QuestionAnswerModel;

// The answers of one source in question order, for a view; the answers come from a
// per-view copy of the project's answer list that the proxy owns.
class QuestionAnswerProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT
    Q_PROPERTY(int sourceId READ sourceId WRITE setSourceId NOTIFY sourceIdChanged)

public:
    explicit QuestionAnswerProxyModel(QObject *parent = nullptr);

    int sourceId() const;
    void setSourceId(int sourceId);

    QuestionAnswerModel *answers() const { return m_answers; }

signals:
    void sourceIdChanged();

private:
    QuestionAnswerModel *m_answers;
};
