#pragma once

#include "questionanswer.h"

#include <QHash>
#include <QRegularExpression>
#include <QString>
#include <QVector>

namespace Search {

// The text a reader sees of one stored answer: the markup without its body wrapper and
// its b, i and u tags (a text stored in the plain form without its body alone), in the
// positions highlights count in. Searching this text keeps
// tag names and attributes from matching; excerpts and marks are cut from the stored
// answer at the matching stored positions, outside the formatting tags that enclose the
// text, so a mark never lands inside a tag.
class AnswerText
{
public:
    // answer: a whole stored answer (its offset 0).
    explicit AnswerText(const QuestionAnswer &answer);

    const QuestionAnswer &answer() const { return m_answer; }
    const QString &plain() const { return m_plain; }

    // The stored excerpt of the plain span [from, to) (clipped to the shown text), with the
    // stored position where its text begins as its offset; every match of pattern inside the
    // span is enclosed in the hit mark. An excerpt of an answer stored in the plain form
    // begins with that form's prefix, so it reads as plain text wherever it goes. The empty
    // record for an empty span.
    QuestionAnswer markedExcerpt(int from, int to, const QRegularExpression &pattern) const;

    // The mark around each hit; kept here so that callers can take it off again.
    static QString markOpening();
    static QString markClosing();

private:
    // Where text beginning at a plain position begins in the stored answer: after the
    // closing tags standing there, before the opening ones.
    int storedStart(int plainPosition) const;
    // Where text ending at a plain position ends: after the closing tags standing there.
    int storedEnd(int plainPosition) const;

    QuestionAnswer m_answer;
    QString m_plain;
    // Stored index of each plain character.
    QVector<int> m_storedIndex;
    // Stored start of each tag -> its end, and the reverse.
    QHash<int, int> m_tagEndByStart;
    QHash<int, int> m_tagStartByEnd;
};

} // namespace Search
