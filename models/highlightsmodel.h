#pragma once

#include "answerwindowmodel.h"
#include "highlight.h"
#include "zelbi.h"

#include <QList>
#include <QPair>

class QQuickTextEdit;

// The highlights of the answer window a source text view shows, each laid out as a bar
// beside the text: pixel top and bottom, and a column so that overlapping bars stand side
// by side. A read-only view's model loads and follows the store by itself; an editable
// view's model is handed its list by the view.
class HighlightsModel : public AnswerWindowModel<Highlight, HighlightField>
{
    Q_OBJECT
    Q_PROPERTY(int questionId READ questionId WRITE setQuestionId NOTIFY questionIdChanged)
    Q_PROPERTY(int sourceId READ sourceId WRITE setSourceId NOTIFY sourceIdChanged)
    Q_PROPERTY(int columns READ columns NOTIFY columnsChanged)
    Q_PROPERTY(double lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)

public:
    static const int TitleRole;

    explicit HighlightsModel(QQuickTextEdit *view, QObject *parent = nullptr);
    ~HighlightsModel() override;

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void setQuestionId(int value) { setQuestionIdValue(value); }
    void setSourceId(int value) { setSourceIdValue(value); }
    int columns() const { return m_columns; }
    double lineHeight() const { return m_lineHeight; }
    void setLineHeight(double value);

    // For an editable view, whose text the change tracker owns.
    void setHighlights(const QList<Highlight> &list, int sourceId, int questionId);

    // Puts each highlight whose y1 and y2 are set (the first count of the list) into the
    // first column whose last bar ends at or above its top, opening a new column when none
    // does; returns the number of columns, at least 1.
    static int assignColumns(QList<Highlight> &list, int count);

signals:
    void questionIdChanged();
    void sourceIdChanged();
    void columnsChanged();
    void lineHeightChanged();
    void dataFetched(const QList<Highlight> &data, int sourceId, int questionId);
    void modelReady(int sourceId, int questionId, int sourceOffset, int sourceLength);
    void highlightAdded(const Highlight &highlight, const QPair<int, int> &affectedRange);
    void highlightRemoved(const Highlight &highlight, const QPair<int, int> &affectedRange);
    void colorsChanged();

public slots:
    void reload();
    void delayedReload();
    void delayedUpdatePositions();
    void updatePositions(bool notifyChanges);
    void updatePositions();
    void doReloadData(const QList<Highlight> &list, int sourceId, int questionId);
    void onHighlightSaved(const Highlight &highlight);
    void onHighlightDeleted(const Highlight &highlight);
    void updateReadOnly(bool ro);
    void maybeReloadData(int sourceId, int questionId);
    void zelbiColorChanged(const Zelbi &zelbi);

protected:
    void applyList(const QList<Highlight> &list) override;
    void layOut() override;
    QVector<int> positionRoles() const override;
    const char *reloadLogText() const override { return "HM reload called"; }
    void emitDataFetched(const QList<Highlight> &list, int sourceId, int questionId) override;
    void emitModelReady(int sourceId, int questionId, int sourceOffset, int sourceLength) override;
    void emitRemoved(const Highlight &record, const QPair<int, int> &range) override;
    void emitSourceIdChanged() override { emit sourceIdChanged(); }
    void emitQuestionIdChanged() override { emit questionIdChanged(); }

private:
    // Positions and columns of the list against the view; the highlights from the first
    // one that ends beyond the view's text keep their previous layout.
    int layoutColumns(QList<Highlight> &list) const;
    void setColumns(int columns);

    int m_columns = 1;
    double m_lineHeight = 0;
};
