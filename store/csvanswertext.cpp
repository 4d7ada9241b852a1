/*
 * Builds an answer's shown text once, for cutting into quotes. It walks the tag map in key order,
 * copies the stored text between tags through appendShown, and skips the tags themselves. excerpt
 * then returns views into that prepared text.
 */
#include "csvanswertext.h"

#include "questionanswer.h"

#include <limits>

CsvAnswerText::CsvAnswerText(const QuestionAnswer &answer)
{
    const QString stored = answer.answer();
    m_text.reserve(stored.size());
    // Tags are kept by stored position and do not overlap; everything between them is text.
    int from = 0;
    const QuestionAnswer::TagMap &tags = answer.tagMap();
    for (auto tag = tags.cbegin(); tag != tags.cend(); ++tag) {
        if (tag.key() > from)
            appendShown(QStringView(stored).mid(from, tag.key() - from));
        // Moves past the tag's stored characters. qMax keeps from from going back: a tag at 4 of
        // size 3 sets from to 7, and the next copy starts there.
        from = qMax(from, tag.key() + int(tag.value().size()));
    }
    if (from < stored.size())
        appendShown(QStringView(stored).mid(from));
}

QStringView CsvAnswerText::excerpt(int start, int length) const
{
    if (start < 0 || start >= m_text.size() || length == 0)
        return QStringView();
    // Rejects a span whose end passes the int range, such as start 10 with length INT_MAX, before
    // it is measured.
    if (length > 0 && length > std::numeric_limits<int>::max() - start)
        return QStringView();
    const int available = int(m_text.size()) - start;
    return QStringView(m_text).mid(start, length < 0 ? available : qMin(length, available));
}

void CsvAnswerText::appendShown(QStringView stored)
{
    const int at = m_text.size();
    m_text.append(stored.data(), int(stored.size()));
    // Taken only after the append, since the append may move the buffer; the loop then rewrites
    // the new characters in place.
    QChar *text = m_text.data() + at;
    for (int i = 0, n = int(stored.size()); i < n; ++i) {
        switch (text[i].unicode()) {
        case 0x000C:
        case 0x2028:
        case 0x2029: text[i] = QLatin1Char('\n'); break;
        case 0x2019: text[i] = QLatin1Char('\''); break;
        default: break;
        }
    }
}
