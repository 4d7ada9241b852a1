#include "qdpxsourcetext.h"

#include "answermarkup.h"
#include "qdpxtext.h"

#include <QVariantMap>

QdpxSourceText::QdpxSourceText(const QVariantList &answers)
{
    int codePoints = 0;
    for (const QVariant &entry : answers) {
        const QVariantMap answer = entry.toMap();
        if (!m_parts.isEmpty()) {
            m_plainText += separator();
            codePoints += separator().size();
        }
        Part part;
        part.questionId = answer.value(QStringLiteral("questionId")).toInt();
        const QString stored = answer.value(QStringLiteral("answer")).toString();
        part.text = AnswerMarkup::contentText(stored);
        part.codePointBase = codePoints;
        part.hasSurrogates = false;
        for (const QChar c : part.text)
            part.hasSurrogates = part.hasSurrogates || c.isSurrogate();
        codePoints += part.hasSurrogates ? QdpxText::codePointCount(part.text) : part.text.size();
        m_plainText += part.text;
        m_parts.append(part);
    }
}

QString QdpxSourceText::separator()
{
    return QStringLiteral("\n\n");
}

bool QdpxSourceText::hasAnswer(int questionId) const
{
    for (const Part &part : m_parts) {
        if (part.questionId == questionId)
            return true;
    }
    return false;
}

int QdpxSourceText::joinedPosition(int questionId, int position) const
{
    for (const Part &part : m_parts) {
        if (part.questionId != questionId)
            continue;
        const int clamped = qBound(0, position, part.text.size());
        return part.codePointBase + (part.hasSurrogates ? QdpxText::codePointCount(part.text, clamped) : clamped);
    }
    return -1;
}
