#pragma once

#include "highlight.h"

#include <QDateTime>
#include <QList>
#include <QPair>
#include <QPointer>
#include <QSyntaxHighlighter>
#include <QVector>

class BZXFile;
class QTextDocument;
class VelkaroTextEdit;

// Paints the highlights of the answer a source text view shows into the view's text: each
// span in its zelbi's colour with black or white text, every run of overlapping highlights
// in one overlap colour, and the highlight the user points at last, in its own colours,
// over everything. Qt asks it to format a block whenever the block is laid out again; a
// part of the text is repainted by reporting a change of it that alters no character.
class SourceHighlighter : public QSyntaxHighlighter
{
    Q_OBJECT
    Q_PROPERTY(VelkaroTextEdit *target READ target WRITE setTarget NOTIFY targetChanged)
    Q_PROPERTY(QObject *file READ file WRITE setFile NOTIFY fileChanged)
    Q_PROPERTY(int questionId READ questionId WRITE setQuestionId NOTIFY questionIdChanged)
    Q_PROPERTY(int sourceId READ sourceId WRITE setSourceId NOTIFY sourceIdChanged)
    Q_PROPERTY(int currentHighlight READ currentHighlight WRITE setCurrentHighlight NOTIFY currentHighlightChanged)
    Q_PROPERTY(int offset READ offset WRITE setOffset NOTIFY offsetChanged)
    Q_PROPERTY(bool autoRefreshHighlights READ autoRefreshHighlights WRITE setAutoRefreshHighlights
                       NOTIFY autoRefreshHighlightsChanged)
    Q_PROPERTY(bool enabled READ isEnabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool currentHighlightOnly READ currentHighlightOnly WRITE setCurrentHighlightOnly
                       NOTIFY currentHighlightOnlyChanged)

public:
    static QColor overlapColor();

    explicit SourceHighlighter(VelkaroTextEdit *view = nullptr);
    ~SourceHighlighter() override;

    VelkaroTextEdit *target() const { return m_target; }
    void setTarget(VelkaroTextEdit *view);
    QObject *file() const;
    void setFile(QObject *file);
    int questionId() const { return m_questionId; }
    void setQuestionId(int value);
    int sourceId() const { return m_sourceId; }
    void setSourceId(int value);
    int currentHighlight() const { return m_currentHighlight.highlightId(); }
    void setCurrentHighlight(int highlightId);
    int offset() const { return m_offset; }
    void setOffset(int value);
    bool autoRefreshHighlights() const { return m_autoRefreshHighlights; }
    void setAutoRefreshHighlights(bool value);
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool value);
    bool currentHighlightOnly() const { return m_currentHighlightOnly; }
    void setCurrentHighlightOnly(bool value);

    QList<Highlight> highlights() const { return m_highlights; }
    // The text ranges painted in the overlap colour, sorted and apart.
    QVector<QPair<int, int>> overlapRanges() const { return m_overlapRanges; }

    Q_INVOKABLE void reloadModel();
    Q_INVOKABLE void setModel(const QList<Highlight> &highlightsModel);
    // One whole repaint after delay ms; further requests meanwhile join it.
    void requestDelayedRehighlight(int delay);

signals:
    void targetChanged();
    void fileChanged();
    void questionIdChanged();
    void sourceIdChanged();
    void currentHighlightChanged();
    void offsetChanged();
    void autoRefreshHighlightsChanged();
    void enabledChanged();
    void currentHighlightOnlyChanged();

public slots:
    // The whole document, keeping the view's selection.
    void rehighlight();
    void highlightAdded(const Highlight &highlight, const QPair<int, int> &affectedRange);
    void highlightRemoved(const Highlight &highlight, const QPair<int, int> &affectedRange);
    void delayedRehighlight();

protected:
    void highlightBlock(const QString &text) override;

private:
    bool canPaint() const;
    void paint(const Highlight &highlight, int blockStart, int blockEnd);
    void paintRange(int from, int to, int blockStart, int blockEnd, const QColor &background);
    // Gives the search's hits in the current block their colour back over painted spans.
    void keepSearchMarkColour();
    void updateOverlappingRanges();
    // The kept highlight with that id, or the empty highlight.
    Highlight keptHighlight(int highlightId) const;
    // Reformats the blocks of [position, position + length) without touching their text.
    void requestRepaint(int position, int length);

    QPointer<VelkaroTextEdit> m_target;
    QPointer<BZXFile> m_file;
    QPointer<QTextDocument> m_document;
    QList<Highlight> m_highlights;
    // For each highlight, the furthest end among it and those before it: the walk over a
    // block starts at the first highlight that can reach into it.
    QVector<int> m_furthestEnds;
    QVector<QPair<int, int>> m_overlapRanges;
    Highlight m_currentHighlight;
    QDateTime m_createdAt;
    int m_questionId = -1;
    int m_sourceId = -1;
    int m_offset = 0;
    bool m_autoRefreshHighlights = true;
    bool m_enabled = false;
    bool m_currentHighlightOnly = false;
    bool m_rehighlightPending = false;
};
