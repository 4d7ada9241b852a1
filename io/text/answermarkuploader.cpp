#include "answermarkuploader.h"

#include "questionanswer.h"
#include "searchmark.h"

#include <QFont>
#include <QRegularExpression>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

namespace {

const QString kSuffix = QStringLiteral("\n</body>");

// How many tags of each kind are open; nested repeats count, so "<b><b>x</b>y</b>" keeps
// "y" bold.
struct OpenTags
{
    int bold = 0;
    int italic = 0;
    int underline = 0;
    int searchMark = 0;

    void apply(const QStringRef &tag)
    {
        static const QString markOpening = SearchMark::opening();
        static const QString markClosing = SearchMark::closing();
        if (tag == markOpening) {
            ++bold;
            ++underline;
            ++searchMark;
            return;
        }
        if (tag == markClosing) {
            if (searchMark == 0)
                return;
            --searchMark;
            bold = qMax(0, bold - 1);
            underline = qMax(0, underline - 1);
            return;
        }
        if (tag.size() < 3 || tag.size() > 4 || tag.startsWith(QLatin1String("<body")))
            return;
        const bool closing = tag.at(1) == QLatin1Char('/');
        int *count = nullptr;
        switch (tag.at(closing ? 2 : 1).unicode()) {
        case 'b': count = &bold; break;
        case 'i': count = &italic; break;
        case 'u': count = &underline; break;
        default: return;
        }
        if (!closing)
            ++*count;
        else if (*count > 0)
            --*count;
    }

    QTextCharFormat format() const
    {
        QTextCharFormat format;
        if (bold > 0)
            format.setFontWeight(QFont::Bold);
        if (italic > 0)
            format.setFontItalic(true);
        if (underline > 0)
            format.setFontUnderline(true);
        if (searchMark > 0) {
            format.setForeground(SearchMark::color());
            format.setProperty(SearchMark::formatProperty, true);
        }
        return format;
    }
};

const QRegularExpression &tagExpression(AnswerMarkupLoader::Marks marks, bool plainText)
{
    static const QRegularExpression none(QStringLiteral("(?!)"));
    static const QRegularExpression searchMarks(QRegularExpression::escape(SearchMark::opening()) + QLatin1Char('|')
                                                + QRegularExpression::escape(SearchMark::closing()));
    if (plainText)
        return marks == AnswerMarkupLoader::Marks::StoredTagsAndSearchMarks ? searchMarks : none;
    static const QRegularExpression stored(answerTagPattern);
    // The whole mark first, so its b and u tags are not taken one by one.
    static const QRegularExpression withSearchMarks(QRegularExpression::escape(SearchMark::opening()) + QLatin1Char('|')
                                                    + QRegularExpression::escape(SearchMark::closing())
                                                    + QLatin1Char('|') + answerTagPattern);
    return marks == AnswerMarkupLoader::Marks::StoredTagsAndSearchMarks ? withSearchMarks : stored;
}

// Calls emitRun(text, openTags) for each stretch of text between tags, in order.
template <class EmitRun>
void forEachRun(const QString &markup, AnswerMarkupLoader::Marks marks, AnswerMarkupLoader::Form form,
                EmitRun emitRun)
{
    const bool plainText = form == AnswerMarkupLoader::Form::PlainText || QuestionAnswer::isPlainText(markup);
    // An excerpt of a plain text may begin with what looks like the markup's prefix: it is text.
    const QString &prefix = plainText ? QuestionAnswer::plainTextPrefix() : QuestionAnswer::bodyPrefix();
    int from = markup.startsWith(prefix) ? prefix.length() : 0;
    // The line break before the closing body tag belongs to the template, not to the text.
    const int to = markup.endsWith(kSuffix) && markup.length() - kSuffix.length() >= from
            ? markup.length() - kSuffix.length()
            : markup.length();
    const QStringRef content = markup.leftRef(to);
    OpenTags open;
    QRegularExpressionMatchIterator matches = tagExpression(marks, plainText).globalMatch(content, from);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        if (match.capturedStart() > from)
            emitRun(content.mid(from, match.capturedStart() - from), open);
        open.apply(match.capturedRef());
        from = match.capturedEnd();
    }
    if (from < to)
        emitRun(content.mid(from), open);
}

} // namespace

void AnswerMarkupLoader::load(QTextDocument *document, const QString &markup, Marks marks, Form form)
{
    if (!document)
        return;
    const bool undoRedo = document->isUndoRedoEnabled();
    document->setUndoRedoEnabled(false);
    QTextCursor cursor(document);
    cursor.beginEditBlock();
    document->clear();
    forEachRun(markup, marks, form, [&cursor](const QStringRef &text, const OpenTags &open) {
        QString run = text.toString();
        // A cursor turns "\r\n" into one block break; one break per character keeps the
        // document's positions those of the stored text.
        run.replace(QLatin1Char('\r'), QChar::ParagraphSeparator);
        cursor.insertText(run, open.format());
    });
    cursor.endEditBlock();
    document->setUndoRedoEnabled(undoRedo);
}

QString AnswerMarkupLoader::shownText(const QString &markup, Marks marks, Form form)
{
    QString shown;
    forEachRun(markup, marks, form, [&shown](const QStringRef &text, const OpenTags &) { shown += text; });
    // As a document reads its text back.
    for (QChar &c : shown) {
        switch (c.unicode()) {
        case '\r':
        case QChar::ParagraphSeparator:
        case QChar::LineSeparator:
        case 0xfdd0:
        case 0xfdd1: c = QLatin1Char('\n'); break;
        case QChar::Nbsp: c = QLatin1Char(' '); break;
        default: break;
        }
    }
    return shown;
}
