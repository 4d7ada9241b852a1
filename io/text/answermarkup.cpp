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

QString documentToHtml(const QTextDocument *document)
{
    if (!document)
        return wrapInPreWrapBody(QString());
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
    int copied = 0;
    for (const Run &run : qAsConst(runs)) {
        content.append(text.midRef(copied, run.start - copied));
        content.append(run.tags.opening);
        content.append(text.midRef(run.start, run.end - run.start));
        content.append(run.tags.closing);
        copied = run.end;
    }
    content.append(text.midRef(copied));
    return wrapInPreWrapBody(content);
}

QString storedForm(const QTextDocument *document)
{
    const QString markup = documentToHtml(document);
    if (!document)
        return markup;
    const QString text = document->toPlainText();
    const QString plain = QuestionAnswer::storedPlainText(text);
    if (plain == text)
        return markup;
    if (stripPreWrapBody(markup) != text)
        qInfo("An answer whose text holds tag-like characters is stored as plain text, without its formatting");
    return plain;
}

QString contentText(const QString &stored)
{
    if (QuestionAnswer::isPlainText(stored)) {
        QString text = stored.mid(QuestionAnswer::plainTextPrefix().length());
        if (text.endsWith(kSuffix))
            text.chop(kSuffix.length());
        return text;
    }
    static const QRegularExpression formatTag(QStringLiteral("</?[biu]>"));
    QString text = stripPreWrapBody(stored);
    text.remove(formatTag);
    return text;
}

} // namespace AnswerMarkup
