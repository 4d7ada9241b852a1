#include "questionparser.h"

#include "answermarkup.h"
#include "fileimportlog.h"
#include "questionanswer.h"

#include <QVariantMap>
#include <QVector>

#include <algorithm>

using VelkaroImport::lcFileImport;

namespace QuestionParser {

namespace {
QVariantMap pair(const QString &question, const QString &answer)
{
    return QVariantMap{{QStringLiteral("question"), question}, {QStringLiteral("answer"), answer}};
}

// The length of the tag that begins at `at`, 0 where none does: the tags of the stored
// pattern (answerTagPattern), read by hand, since a markup of millions of characters has
// hundreds of thousands of them.
int tagLength(const QString &markup, int at)
{
    const QStringRef rest = markup.midRef(at + 1, 4);
    const int slash = rest.startsWith(QLatin1Char('/')) ? 1 : 0;
    if (rest.size() >= slash + 2 && rest.at(slash + 1) == QLatin1Char('>')
        && QStringLiteral("biu").contains(rest.at(slash)))
        return slash + 3;
    if (!markup.midRef(at + 1 + slash, 4).startsWith(QLatin1String("body")))
        return 0;
    const int end = markup.indexOf(QLatin1Char('>'), at + 5 + slash);
    return end < 0 ? 0 : end + 1 - at;
}

// Calls onTag(start, length) for each tag of markup[from, to), in order.
template <class OnTag>
void forEachTag(const QString &markup, int from, int to, OnTag onTag)
{
    for (int at = markup.indexOf(QLatin1Char('<'), from); at >= 0 && at < to;) {
        const int length = tagLength(markup, at);
        if (length > 0 && at + length <= to) {
            onTag(at, length);
            at = markup.indexOf(QLatin1Char('<'), at + length);
        } else {
            at = markup.indexOf(QLatin1Char('<'), at + 1);
        }
    }
}

bool isClosingTag(const QStringRef &text)
{
    return text.size() == 4 && text.startsWith(QLatin1String("</")) && text.endsWith(QLatin1Char('>'))
            && QStringLiteral("biu").contains(text.at(2));
}

// How many bold, italic and underline tags are open; a repeat counts, as the source view
// reads "<b><b>x</b>y</b>" with "y" still bold.
struct OpenFormats
{
    int bold = 0;
    int italic = 0;
    int underline = 0;

    // Takes in a tag of the stored pattern; false when it changes nothing: a body tag, or
    // a closing tag with nothing of its kind open.
    bool apply(const QStringRef &tag)
    {
        if (tag.size() > 4)
            return false;
        const bool closing = tag.at(1) == QLatin1Char('/');
        int &count = countOf(tag.at(closing ? 2 : 1));
        if (closing && count == 0)
            return false;
        count += closing ? -1 : 1;
        return true;
    }

    QString opening() const
    {
        return QStringLiteral("<b>").repeated(bold) + QStringLiteral("<i>").repeated(italic)
                + QStringLiteral("<u>").repeated(underline);
    }

    QString closing() const
    {
        return QStringLiteral("</u>").repeated(underline) + QStringLiteral("</i>").repeated(italic)
                + QStringLiteral("</b>").repeated(bold);
    }

private:
    int &countOf(QChar letter)
    {
        return letter == QLatin1Char('b') ? bold : letter == QLatin1Char('i') ? italic : underline;
    }
};

// A text as the reader sees it, kept together with the markup it came from. Markers are
// looked for in the shown text, so a marker whose letters differ in format is found as it
// reads; the pieces between markers are cut from the markup at the same places, carrying
// every format that is open there, also one that began before the marker.
class ShownText
{
public:
    // A text without markup: every character is shown.
    explicit ShownText(const QString &plain) : m_text(plain) {}

    // Stored markup: every tag of the stored pattern is a tag, everything else between the
    // body's prefix and suffix is shown, as the source view reads it.
    static ShownText ofMarkup(const QString &stored)
    {
        static const QString suffix = QStringLiteral("\n</body>");
        const int start = stored.startsWith(QuestionAnswer::bodyPrefix()) ? QuestionAnswer::bodyPrefix().size() : 0;
        const int closing = stored.size() - suffix.size();
        const int end = stored.endsWith(suffix) && closing >= start ? closing : stored.size();
        ShownText shown;
        shown.m_markup = stored;
        shown.m_end = end;
        shown.m_text.reserve(end - start);
        OpenFormats open;
        int from = start;
        const auto addStretch = [&shown, &stored, &open](int first, int last) {
            if (last > first) {
                shown.m_stretches.append({shown.m_text.size(), first, open});
                shown.m_text.append(stored.midRef(first, last - first));
            }
        };
        forEachTag(stored, start, end, [&](int tag, int length) {
            addStretch(from, tag);
            from = tag + length;
            open.apply(stored.midRef(tag, length));
        });
        addStretch(from, end);
        return shown;
    }

    const QString &text() const { return m_text; }

    // The markup of the shown characters [from, to), from < to: the formats open at `from`
    // opened first, the markup in between and the closing tags right after it (a closing tag
    // without its opening left out, and body tags, which show nothing), and every format
    // still open then closed.
    QString markup(int from, int to) const
    {
        if (m_stretches.isEmpty())
            return m_text.mid(from, to - from);
        const Stretch &first = stretchAt(from);
        const Stretch &last = stretchAt(to - 1);
        const int storedFrom = first.stored + from - first.shown;
        int storedTo = last.stored + to - last.shown;
        // The closing tags right after the last character stay as the reader wrote them.
        while (storedTo + 4 <= m_end && isClosingTag(m_markup.midRef(storedTo, 4)))
            storedTo += 4;
        OpenFormats open = first.open;
        QString result = open.opening();
        result.reserve(result.size() + storedTo - storedFrom);
        int copied = storedFrom;
        forEachTag(m_markup, storedFrom, storedTo, [&](int start, int length) {
            result.append(m_markup.midRef(copied, start - copied));
            copied = start + length;
            const QStringRef tag = m_markup.midRef(start, length);
            if (open.apply(tag))
                result.append(tag);
        });
        result.append(m_markup.midRef(copied, storedTo - copied));
        return result + open.closing();
    }

private:
    ShownText() = default;

    // A run of shown characters with no tag inside: where it starts in the shown text and
    // in the markup, and the formats open over it.
    struct Stretch
    {
        int shown;
        int stored;
        OpenFormats open;
    };

    const Stretch &stretchAt(int shownPosition) const
    {
        const auto after = std::upper_bound(m_stretches.cbegin(), m_stretches.cend(), shownPosition,
                                             [](int position, const Stretch &s) { return position < s.shown; });
        return *(after - 1);
    }

    QString m_markup;
    // Where the shown part of the markup ends.
    int m_end = 0;
    QString m_text;
    QVector<Stretch> m_stretches;
};

// The part [from, to) of the text without the white space at its ends.
void trim(const QString &text, int &from, int &to)
{
    while (from < to && text.at(from).isSpace())
        ++from;
    while (to > from && text.at(to - 1).isSpace())
        --to;
}
} // namespace

QVariantList parse(const QString &markedText, const QString &questionMarker, const QString &answerMarker,
                   bool singleQuestion, TextKind kind)
{
    if (markedText.isEmpty()) {
        qCDebug(lcFileImport) << "No question found - empty text!";
        return {};
    }
    // A plain text is stored so that none of its characters is read as a tag later (even
    // one that starts as a stored form does); a reader's markup is stored as it is.
    const bool storedForm = kind == TextKind::StoredMarkup;
    const bool storedPlain = storedForm && QuestionAnswer::isPlainText(markedText);
    if (singleQuestion) {
        const QString labelText = storedForm ? AnswerMarkup::contentText(markedText) : markedText;
        const QString label = labelText.size() <= labelLength ? labelText
                                                              : labelText.left(labelLength) + QStringLiteral("...");
        return {pair(label, storedForm ? markedText : QuestionAnswer::storedPlainText(markedText))};
    }
    if (questionMarker.isEmpty()) {
        qCDebug(lcFileImport) << "Question marker is empty!";
        return {};
    }
    if (answerMarker.isEmpty()) {
        qCDebug(lcFileImport) << "Answer marker is empty!";
        return {};
    }
    // Text read from RTF and DOCX files comes as stored markup; each answer is stored on its
    // own. The clipboard's text, a text file's and a PDF's are plain: what is shown is all.
    const bool markup = storedForm && !storedPlain;
    const ShownText shown = markup ? ShownText::ofMarkup(markedText)
                                   : ShownText(storedPlain ? AnswerMarkup::contentText(markedText) : markedText);
    const QString &text = shown.text();

    int q = text.indexOf(questionMarker);
    if (q < 0) {
        qCDebug(lcFileImport) << "No question found!";
        return {};
    }
    int a = text.indexOf(answerMarker, q + questionMarker.size());
    if (a < 0) {
        qCDebug(lcFileImport) << "No answer found!";
        return {};
    }

    QVariantList pairs;
    while (q >= 0) {
        const int questionStart = q + questionMarker.size();
        // A question is plain text: the format of a marker in bold, say, is not its own.
        const QString question = text.mid(questionStart, a - questionStart).trimmed();
        int answerStart = a + answerMarker.size();
        const int next = text.indexOf(questionMarker, answerStart);
        int answerEnd = next < 0 ? text.size() : next;
        trim(text, answerStart, answerEnd);
        QString answer;
        if (answerEnd > answerStart) {
            answer = markup ? AnswerMarkup::wrapInPreWrapBody(shown.markup(answerStart, answerEnd))
                            : QuestionAnswer::storedPlainText(text.mid(answerStart, answerEnd - answerStart));
        }
        if (question.isEmpty())
            qCDebug(lcFileImport) << "Empty question!";
        else
            pairs.append(pair(question, answer));
        if (next >= 0) {
            a = text.indexOf(answerMarker, next + questionMarker.size());
            if (a < 0)
                break;
        }
        q = next;
    }
    return pairs;
}

} // namespace QuestionParser
