#pragma once

#include "answerspanrecord.h"

#include <QColor>
#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QList>
#include <QMetaType>
#include <QPair>
#include <QSet>

enum class HighlightField {
    HighlightId = 257,
    ZelbiId,
    SourceId,
    QuestionId,
    Color,
    Start,
    Length,
    End,
    Author,
    Timestamp,
    Column,
    Y1,
    Y2,
    Overlapping,
    IsValid,
};

class HighlightData;

// One coding: a zelbi applied to a span of one answer. Copies share one data block
// explicitly, so the layout a source view writes into one copy is seen through all of
// them; a copy that must go its own way calls detach().
class Highlight : public AnswerSpanRecord<Highlight, HighlightField>
{
    Q_GADGET
    Q_PROPERTY(int highlightId READ highlightId WRITE setHighlightId)
    Q_PROPERTY(int zelbiId READ zelbiId WRITE setZelbiId)
    Q_PROPERTY(int sourceId READ sourceId WRITE setSourceId)
    Q_PROPERTY(int questionId READ questionId WRITE setQuestionId)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(int start READ start WRITE setStart)
    Q_PROPERTY(int length READ length WRITE setLength)
    Q_PROPERTY(int end READ end)
    Q_PROPERTY(QString author READ author WRITE setAuthor)
    Q_PROPERTY(QDateTime timestamp READ timestamp WRITE setTimestamp)
    Q_PROPERTY(int column READ column WRITE setColumn)
    Q_PROPERTY(int y1 READ y1 WRITE setY1)
    Q_PROPERTY(int y2 READ y2 WRITE setY2)
    Q_PROPERTY(bool overlapping READ overlapping WRITE setOverlapping)
    Q_PROPERTY(bool isValid READ isValid)

public:
    Highlight();
    Highlight(const QSqlRecord &row, const QString &queryId);
    Highlight(const Highlight &other);
    // A copy with its own block, clipped to the window of windowLength characters that
    // begins at offset and moved into its coordinates; valid only when something is left.
    Highlight(const Highlight &other, int offset, int windowLength);
    Highlight &operator=(const Highlight &other);
    ~Highlight() override;

    // Gives this copy a private block when others share it.
    void detach();

    bool isValid() const override;
    int id() const override { return highlightId(); }
    QVariant fieldValue(int field, bool forSaving = false) const override;

    int highlightId() const;
    void setHighlightId(int value);
    int zelbiId() const;
    void setZelbiId(int value);
    QColor color() const;
    void setColor(const QColor &value);
    int column() const;
    void setColumn(int value);
    bool overlapping() const;
    void setOverlapping(bool value);

    // A marker for the code that holds the copy; never stored.
    bool isEndMarker() const;
    void setEndMarker(bool value);

    bool overlaps(const Highlight &other) const;
    bool intersectsRange(int from, int to) const;
    bool isAfterRange(int from, int to) const;
    bool isBeforeRange(int from, int to) const;
    // Widens range to cover this highlight when they overlap; touching is not enough.
    bool mergeIntoRange(QPair<int, int> &range) const;

    static QList<Highlight> findByZelbi(int zelbiId);
    // Ordered by start, then length.
    static QList<Highlight> findBySourceQuestionAndZelbis(int sourceId, int questionId, const QList<int> &zelbiIds);
    static QList<Highlight> findBySourceQuestionAndZelbis(int sourceId, int questionId, const QSet<int> &zelbiIds);
    static QList<Highlight> findBySourceQuestionAndZelbis(int sourceId, int questionId, int zelbiId);
    // The highlights that intersect the window, clipped to it, in window coordinates.
    static QList<Highlight> findBySourceAndQuestionWithOffset(int sourceId, int questionId, int offset, int length);

protected:
    const AnswerSpanData &span() const override;
    AnswerSpanData &mutableSpan() override;

private:
    QExplicitlySharedDataPointer<HighlightData> d;
};

template <>
const RecordTable &IModel<int, HighlightField>::table();

Q_DECLARE_METATYPE(Highlight)
