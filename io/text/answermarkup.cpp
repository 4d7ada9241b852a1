#include "answermarkup.h"

#include "questionanswer.h"

#include <QFont>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextFragment>
#include <QVector>

namespace {

const QString kPrefix = QStringLiteral("<body style=\"white-space: pre-wrap;\">\n");
const QString kSuffix = QStringLiteral("\n</body>");

struct FragmentTags
{
    QString opening;
    QString closing;
};

FragmentTags fragmentFormatTags(const QTextFragment &fragment, int defaultWeight)
{
    const QTextCharFormat format = fragment.charFormat();
    const int weight = format.hasProperty(QTextFormat::FontWeight) ? format.fontWeight() : QFont::Normal;
    FragmentTags tags;
    if (weight > defaultWeight) {
        tags.opening += QStringLiteral("<b>");
        tags.closing.prepend(QStringLiteral("</b>"));
    }
    if (format.fontItalic()) {
        tags.opening += QStringLiteral("<i>");
        tags.closing.prepend(QStringLiteral("</i>"));
    }
    if (format.fontUnderline()) {
        tags.opening += QStringLiteral("<u>");
        tags.closing.prepend(QStringLiteral("</u>"));
    }
    return tags;
}

} // namespace

namespace AnswerMarkup {

QString wrapInPreWrapBody(const QString &content)
{
    return kPrefix + content + kSuffix;
}

QString stripPreWrapBody(const QString &markup)
{
    static const QRegularExpression prefix(QStringLiteral("^<body style=\"white-space: pre-wrap;\">\n"));
    static const QRegularExpression suffix(QStringLiteral("\n</body>$"));
    QString content = markup;
    const QRegularExpressionMatch head = prefix.match(content);
    if (head.hasMatch())
        content.remove(head.capturedStart(), head.capturedLength());
    const QRegularExpressionMatch tail = suffix.match(content);
    if (tail.hasMatch())
        content.remove(tail.capturedStart(), tail.capturedLength());
    return content;
}

namespace {

// The content of a document's markup.
QString documentContent(const QTextDocument *document)
{
    const QString text = document->toPlainText();
    const int defaultWeight = document->defaultFont().weight();

    // The formatted runs in text order; neighbours with the same tags are one run.
    struct Run
    {
        int start;
        int end;
        FragmentTags tags;
    };
    QVector<Run> runs;
    for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
        for (QTextBlock::iterator it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.isValid())
                continue;
            const FragmentTags tags = fragmentFormatTags(fragment, defaultWeight);
            if (tags.opening.isEmpty())
                continue;
            const int start = fragment.position();
            if (!runs.isEmpty() && runs.last().end == start && runs.last().tags.opening == tags.opening)
                runs.last().end = start + fragment.length();
            else
                runs.append({start, start + fragment.length(), tags});
        }
    }
    // Written front to back in one pass, so a text of many runs costs no more than its length.
    QString content;
    content.reserve(text.size() + runs.size() * 7);
    QVector<int> literalOpenings;
    const auto appendText = [&](int from, int to) {
        // Looked for within the piece only: a search on to the end of the text for each of
        // many runs costs their number times the text's length.
        const QStringRef piece = text.midRef(from, to - from);
        for (int i = piece.indexOf(QLatin1Char('<')); i >= 0; i = piece.indexOf(QLatin1Char('<'), i + 1))
            literalOpenings.append(content.size() + i);
        content.append(piece);
    };
    int copied = 0;
    for (const Run &run : qAsConst(runs)) {
        appendText(copied, run.start);
        content.append(run.tags.opening);
        appendText(run.start, run.end);
        content.append(run.tags.closing);
        copied = run.end;
    }
    appendText(copied, text.size());
    return literalOpenings.isEmpty() ? content : keepLiteral(content, literalOpenings);
}

const QRegularExpression &formatTagExpression()
{
    static const QRegularExpression tag(QStringLiteral("</?[biu]>"));
    return tag;
}

} // namespace

QString documentToHtml(const QTextDocument *document)
{
    if (!document)
        return wrapInPreWrapBody(QString());
    return wrapInPreWrapBody(documentContent(document));
}

QString storedForm(const QTextDocument *document)
{
    return documentToHtml(document);
}

QString keepLiteral(const QString &content, const QVector<int> &literalOpenings)
{
    if (literalOpenings.isEmpty())
        return content;
    // The formats open at each literal "<", innermost last; only the six tags count, since
    // the content has no body tags of its own.
    QVector<QChar> innermost(literalOpenings.size());
    {
        QVector<QChar> open;
        int next = 0;
        for (int i = content.indexOf(QLatin1Char('<')); i >= 0 && next < literalOpenings.size();
             i = content.indexOf(QLatin1Char('<'), i + 1)) {
            if (i == literalOpenings.at(next)) {
                innermost[next++] = open.isEmpty() ? QChar() : open.last();
                continue;
            }
            const QRegularExpressionMatch tag = formatTagExpression().match(
                    content, i, QRegularExpression::NormalMatch, QRegularExpression::AnchoredMatchOption);
            if (!tag.hasMatch())
                continue;
            const QChar letter = tag.captured().at(tag.capturedLength() - 2);
            if (tag.captured().at(1) != QLatin1Char('/'))
                open.append(letter);
            else if (open.contains(letter))
                open.removeAt(open.lastIndexOf(letter));
        }
    }
    // From the end, so that the positions before each insertion stay as they were given.
    QString escaped = content;
    for (int n = literalOpenings.size() - 1; n >= 0; --n) {
        const int at = literalOpenings.at(n);
        if (!QuestionAnswer::opensTag(escaped, at))
            continue;
        const QChar format = innermost.at(n);
        const QString pair = format.isNull() ? QuestionAnswer::emptyPair()
                                             : QStringLiteral("</%1><%1>").arg(format);
        escaped.insert(at + 1, pair);
    }
    return escaped;
}

QString contentText(const QString &stored)
{
    if (QuestionAnswer::isPlainText(stored)) {
        QString text = stored.mid(QuestionAnswer::plainTextPrefix().length());
        if (text.endsWith(kSuffix))
            text.chop(kSuffix.length());
        return text;
    }
    QString text = stripPreWrapBody(stored);
    text.remove(formatTagExpression());
    return text;
}

} // namespace AnswerMarkup
