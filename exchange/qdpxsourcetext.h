#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

// The plain text of one source as the exchange writes it: its answers in question order,
// each without the stored markup, with a blank line between two answers, so that the last
// word of one never runs into the first word of the next. Positions within one answer
// (UTF-16, as the program counts) become code point positions within the joined text.
class QdpxSourceText
{
public:
    // answers: the store's answer maps of the source ("questionId", "answer"), in order.
    explicit QdpxSourceText(const QVariantList &answers);

    QString plainText() const { return m_plainText; }
    // What stands between two answers.
    static QString separator();
    bool hasAnswer(int questionId) const;
    // The position in the joined text, in code points; the position is clamped to its
    // answer. -1 when the source has no answer to the question.
    int joinedPosition(int questionId, int position) const;

private:
    struct Part
    {
        int questionId;
        QString text;
        int codePointBase;
        bool hasSurrogates;
    };
    QList<Part> m_parts;
    QString m_plainText;
};
