#pragma once

#include "answerwindowmodel.h"
#include "memo.h"

#include <QList>
#include <QPair>

class QQuickTextEdit;

// The memos of the answer window a source text view shows, with the pixel top and bottom
// of each memo's span, so that markers can be placed beside the text. A read-only view's
// model loads and follows the store by itself; an editable view's model stays empty.
class MemosModel : public AnswerWindowModel<Memo, MemoField>
{
    Q_OBJECT
    Q_PROPERTY(int questionId READ questionId WRITE setQuestionId NOTIFY questionIdChanged)
    Q_PROPERTY(int sourceId READ sourceId WRITE setSourceId NOTIFY sourceIdChanged)

public:
    static const int TitleRole;

    explicit MemosModel(QQuickTextEdit *view, QObject *parent = nullptr);
    ~MemosModel() override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setQuestionId(int value) { setQuestionIdValue(value); }
    void setSourceId(int value) { setSourceIdValue(value); }

signals:
    void questionIdChanged();
    void sourceIdChanged();
    void dataFetched(const QList<Memo> &data, int sourceId, int questionId);
    void modelReady(int sourceId, int questionId, int sourceOffset, int sourceLength);
    void memoAdded(const Memo &memo, const QPair<int, int> &affectedRange);
    void memoRemoved(const Memo &memo, const QPair<int, int> &affectedRange);

public slots:
    void reload();
    void delayedReload();
    void delayedUpdatePositions();
    void updatePositions(bool notifyChanges);
    void updatePositions();
    void doReloadData(const QList<Memo> &list, int sourceId, int questionId);
    void onMemoSaved(const Memo &memo);
    void onMemoDeleted(const Memo &memo);
    void updateReadOnly(bool ro);
    void maybeReloadData(int sourceId, int questionId);

protected:
    void applyList(const QList<Memo> &list) override;
    void layOut() override;
    QVector<int> positionRoles() const override;
    const char *reloadLogText() const override { return "MM reload called"; }
    void emitDataFetched(const QList<Memo> &list, int sourceId, int questionId) override;
    void emitModelReady(int sourceId, int questionId, int sourceOffset, int sourceLength) override;
    void emitRemoved(const Memo &record, const QPair<int, int> &range) override;
    void emitSourceIdChanged() override { emit sourceIdChanged(); }
    void emitQuestionIdChanged() override { emit questionIdChanged(); }
};
