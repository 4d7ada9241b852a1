#pragma once

#include "highlight.h"
#include "sourcehighlighter.h"

#include <QAbstractItemModel>
#include <QList>
#include <QString>
#include <QTextCharFormat>
#include <QtQuick/private/qquicktextedit_p.h>

class HighlightsModel;
class MemosModel;
class QTextDocument;

// The text item on which an answer of a source is shown: read-only in the source panel,
// editable in the answer editor. It reads the answer's stored markup into its document,
// owns the models that lay the answer's highlights and memos out beside the text and the
// highlighter that paints the highlights into it, and writes the edited document back as
// stored markup.
class VelkaroTextEdit : public QQuickTextEdit
{
    Q_OBJECT
    Q_PROPERTY(QAbstractItemModel *highlightsModel READ highlightsModel CONSTANT)
    Q_PROPERTY(QAbstractItemModel *memosModel READ memosModel CONSTANT)
    Q_PROPERTY(SourceHighlighter *highlighter READ highlighter CONSTANT)
    Q_PROPERTY(int sourceId READ sourceId NOTIFY sourceIdChanged)
    Q_PROPERTY(int questionId READ questionId NOTIFY questionIdChanged)
    Q_PROPERTY(int currentHighlight READ currentHighlight WRITE setCurrentHighlight)
    Q_PROPERTY(int sourceOffset READ sourceOffset NOTIFY sourceOffsetChanged)
    Q_PROPERTY(bool autoRefreshHighlights READ autoRefreshHighlights WRITE setAutoRefreshHighlights
                       NOTIFY autoRefreshHighlightsChanged)
    Q_PROPERTY(double lineHeight READ lineHeight WRITE setLineHeight NOTIFY lineHeightChanged)
    // The answers given are excerpts of search results: the search's hit mark in them is
    // painted as a hit instead of being shown as text. Off for stored answers.
    Q_PROPERTY(bool showsSearchMarks READ showsSearchMarks WRITE setShowsSearchMarks NOTIFY showsSearchMarksChanged)

public:
    explicit VelkaroTextEdit(QQuickItem *parent = nullptr);
    ~VelkaroTextEdit() override;

    QAbstractItemModel *highlightsModel() const;
    QAbstractItemModel *memosModel() const;
    HighlightsModel *highlights() const { return m_highlightsModel; }
    MemosModel *memos() const { return m_memosModel; }
    SourceHighlighter *highlighter() const { return m_highlighter; }
    int sourceId() const { return m_sourceId; }
    int questionId() const { return m_questionId; }
    int plainOffset() const { return m_plainOffset; }
    int styledOffset() const { return m_styledOffset; }
    int currentHighlight() const;
    void setCurrentHighlight(int highlightId);
    int sourceOffset() const;
    bool autoRefreshHighlights() const;
    void setAutoRefreshHighlights(bool value);
    double lineHeight() const;
    void setLineHeight(double value);
    bool showsSearchMarks() const { return m_showsSearchMarks; }
    void setShowsSearchMarks(bool value);
    QTextDocument *document() const;

    Q_INVOKABLE void setAnswer(int questionId, int sourceId, const QString &answer, int plainOffset,
                               int styledOffset);
    Q_INVOKABLE QString convertDocToHtml() const;
    // Each toggles one format over [start, end) as one undo step of the document: off when
    // every character has it, else on. The item's own cursor and selection stay.
    Q_INVOKABLE void setBold(int start, int end);
    Q_INVOKABLE void setItalic(int start, int end);
    Q_INVOKABLE void setUnderline(int start, int end);
    // Handles a key that was typed while the item could not yet take it, as if typed now.
    Q_INVOKABLE void replayKey(int key, int modifiers, const QString &text);

    // For an editable view, whose highlights the change tracker keeps.
    void setHighlights(const QList<Highlight> &highlights);
    void setHighlightEnabled(bool enabled);

    static QString wrapInPreWrapBody(const QString &content);
    static QString documentToHtml(const QTextDocument *document);
    static QString stripPreWrapBody(const QString &markup);

signals:
    void sourceOffsetChanged();
    void autoRefreshHighlightsChanged();
    void sourceIdChanged();
    void questionIdChanged();
    void lineHeightChanged();
    void showsSearchMarksChanged();
    void offsetChanged();
    void answerLoaded();
    void answerPreloaded();

public slots:
    void rehighlight();
    void highlightsReady(int sourceId, int questionId, int sourceOffset, int sourceLength);
    void memosReady(int sourceId, int questionId, int sourceOffset, int sourceLength);

protected:
    void componentComplete() override;

private slots:
    // Qt's own handler of a text change, without its marking of the whole text for drawing
    // again (see the constructor).
    void textChangedInDocument();

private:
    struct AnswerRequest
    {
        int questionId = -1;
        int sourceId = -1;
        QString answer;
        int plainOffset = 0;
        int styledOffset = 0;
    };

    void doSetAnswer();
    // A read-only view shows its own answer only: a report of other ids or of another
    // window comes from a load it has moved on from.
    static bool storedAsPlainText(int sourceId, int questionId);
    bool isStaleReport(int sourceId, int questionId, int sourceOffset, int sourceLength) const;
    template <class HasFormat>
    void toggleFormat(int start, int end, HasFormat hasFormat, const QTextCharFormat &on, const QTextCharFormat &off);

    AnswerRequest m_request;
    bool m_requestWaitsForCompletion = false;
    SourceHighlighter *m_highlighter = nullptr;
    HighlightsModel *m_highlightsModel = nullptr;
    MemosModel *m_memosModel = nullptr;
    int m_sourceId = -1;
    int m_questionId = -1;
    int m_plainOffset = 0;
    int m_styledOffset = 0;
    bool m_memosArrived = false;
    bool m_highlightsArrived = false;
    bool m_showsSearchMarks = false;
};
