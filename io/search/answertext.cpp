#include "answertext.h"

#include "searchmark.h"
#include "termpattern.h"

namespace Search {

namespace {
bool isFormattingTag(const QString &tag, bool closing)
{
    // Body tags are never taken into an excerpt: they wrap the whole answer.
    if (tag.startsWith(QLatin1String("<body")) || tag.startsWith(QLatin1String("</body")))
        return false;
    return tag.startsWith(QLatin1String("</")) == closing;
}
} // namespace

AnswerText::AnswerText(const QuestionAnswer &answer) : m_answer(answer)
{
    const QString stored = answer.answer();
    const QuestionAnswer::TagMap &tags = answer.tagMap();
    m_plain.reserve(stored.size());
    m_storedIndex.reserve(stored.size());
    auto tag = tags.cbegin();
    for (int i = 0; i < stored.size();) {
        if (tag != tags.cend() && tag.key() == i) {
            const int end = i + tag.value().length();
            m_tagEndByStart.insert(i, end);
            m_tagStartByEnd.insert(end, i);
            i = end;
            ++tag;
            continue;
        }
        m_plain.append(stored.at(i));
        m_storedIndex.append(i);
        ++i;
    }
}

QString AnswerText::markOpening()
{
    return SearchMark::opening();
}

QString AnswerText::markClosing()
{
    return SearchMark::closing();
}

int AnswerText::storedStart(int plainPosition) const
{
    int position = m_storedIndex.at(plainPosition);
    const QString &stored = m_answer.answer();
    for (auto tag = m_tagStartByEnd.constFind(position); tag != m_tagStartByEnd.cend();
         tag = m_tagStartByEnd.constFind(position)) {
        if (!isFormattingTag(stored.mid(tag.value(), position - tag.value()), false))
            break;
        position = tag.value();
    }
    return position;
}

int AnswerText::storedEnd(int plainPosition) const
{
    int position = m_storedIndex.at(plainPosition - 1) + 1;
    const QString &stored = m_answer.answer();
    for (auto tag = m_tagEndByStart.constFind(position); tag != m_tagEndByStart.cend();
         tag = m_tagEndByStart.constFind(position)) {
        if (!isFormattingTag(stored.mid(position, tag.value() - position), true))
            break;
        position = tag.value();
    }
    return position;
}

QuestionAnswer AnswerText::markedExcerpt(int from, int to, const QRegularExpression &pattern) const
{
    from = qMax(from, 0);
    // The line feed that the body's template puts before its closing tag is searched (a
    // context word ends at it) but is no text the view shows: a quote ends where the
    // record's shown length ends.
    to = qMin(to, qMin(m_plain.size(), m_answer.shownLength()));
    if (to <= from)
        return QuestionAnswer();
    const int excerptStart = storedStart(from);
    const int excerptEnd = storedEnd(to);
    const QString &stored = m_answer.answer();

    QString marked;
    int copied = excerptStart;
    if (!pattern.pattern().isEmpty()) {
        QRegularExpressionMatchIterator hits = pattern.globalMatch(m_plain, from, QRegularExpression::NormalMatch,
                                                                   TermPattern::matchOptionsFor(m_plain));
        while (hits.hasNext()) {
            const QRegularExpressionMatch hit = hits.next();
            if (hit.capturedStart() >= to)
                break;
            if (hit.capturedLength() == 0 || hit.capturedEnd() > to)
                continue;
            const int markStart = qMax(storedStart(hit.capturedStart()), copied);
            const int markEnd = qMin(storedEnd(hit.capturedEnd()), excerptEnd);
            marked.append(stored.midRef(copied, markStart - copied));
            marked.append(markOpening());
            marked.append(stored.midRef(markStart, markEnd - markStart));
            marked.append(markClosing());
            copied = markEnd;
        }
    }
    marked.append(stored.midRef(copied, excerptEnd - copied));
    // A cut of a text stored in the plain form keeps that form's prefix, so that every reader
    // of the excerpt takes its characters for text as it does the whole answer's.
    if (m_answer.isPlainText())
        marked.prepend(QuestionAnswer::plainTextPrefix());

    QuestionAnswer excerpt(m_answer, excerptStart, excerptEnd);
    excerpt.setAnswer(marked);
    return excerpt;
}

} // namespace Search
