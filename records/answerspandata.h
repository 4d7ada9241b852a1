#pragma once

#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QPair>
#include <QSharedData>
#include <QString>

// The part of a highlight's or a memo's data block that places it on one answer: the
// character span [start, end) with its author and time, the layout positions a source
// view gives it and the block's own validity. Both blocks derive from it, so clipping
// to a window and every range test exist once.
class AnswerSpanData : public QSharedData
{
public:
    // Moves the span into the coordinates of the window of windowLength characters that
    // begins at offset, cutting off what lies outside it; a negative windowLength leaves
    // the end unclipped. Afterwards dataValid tells whether anything is left.
    void clipToWindow(int offset, int windowLength);

    // Completes a row read: end follows from the stored columns, and the block is valid
    // exactly when every column was read.
    bool finishRead(bool allRead);

    // Both return whether the value changed.
    bool setStart(int value);
    bool setLength(int value);

    // By start; at equal starts the longer span first, so enclosing spans precede nested ones.
    bool lessThan(const AnswerSpanData &other) const;
    // Spans that only touch do not overlap; a block always overlaps itself, whatever its length.
    bool overlaps(const AnswerSpanData &other) const;
    bool intersectsRange(int from, int to) const;
    bool isAfterRange(int from, int to) const;
    bool isBeforeRange(int from, int to) const;
    bool mergeIntoRange(QPair<int, int> &range) const;
    bool mergeOverlapRange(QPair<int, int> *range, const AnswerSpanData &other) const;

    int sourceId = -1;
    int questionId = -1;
    int start = -1;
    int length = -1;
    int end = -1;
    QString author;
    QDateTime timestamp;
    int y1 = 0;
    int y2 = 0;
    bool dataValid = false;
};

// Gives d a private block when other records share it. The new block goes through the
// window rule with no offset and no window, so a negative start is folded into the length.
template <class D>
void detachAnswerSpan(QExplicitlySharedDataPointer<D> &d)
{
    if (d->ref.loadRelaxed() != 1)
        d = QExplicitlySharedDataPointer<D>(new D(*d, 0, -1));
}
