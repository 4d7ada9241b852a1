#include "answermarkuploader.h"

#include "graphemeboundary.h"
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

    // The stored tags that open again what is open here.
    QString reopened() const
    {
        return QString(bold > 0 ? QStringLiteral("<b>") : QString()) + (italic > 0 ? QStringLiteral("<i>") : QString())
                + (underline > 0 ? QStringLiteral("<u>") : QString());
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

// Where to cut a stretch of text [at, to) of the markup: after the first line break within
// half a piece, else after the first space there, else at the first place from `at` where
// a character ends (a text without spaces is cut anywhere a character ends). A break or
// space that an accent, a joiner or a modifier follows is no place to cut: the next
// character would lose them. -1 when the stretch ends first.
int cutAfter(const QString &markup, int at, int to, int length)
{
    const int until = qMin(to, at + length / 2);
    for (int i = at; i < until; ++i) {
        if (markup.at(i) == QLatin1Char('\n') && GraphemeBoundary::isBoundary(markup, i + 1))
            return i + 1;
    }
    for (int i = at; i < until; ++i) {
        if (markup.at(i).isSpace() && GraphemeBoundary::isBoundary(markup, i + 1))
            return i + 1;
    }
    return GraphemeBoundary::next(markup, at, to);
}

} // namespace

QList<AnswerMarkupLoader::Piece> AnswerMarkupLoader::pieces(const QString &markup, int length)
{
    if (markup.length() <= length + length / 2)
        return {Piece{0, markup}};
    if (QuestionAnswer::isPlainText(markup)) {
        // No character of a plain text is a tag: it is cut by its length alone, and a later
        // piece, which starts past the plain-text prefix, is read as plain by its view.
        QList<Piece> pieces;
        int pieceStart = 0;
        int position = QuestionAnswer::plainTextPrefix().length();
        while (markup.length() - position > length + length / 2) {
            const int cut = cutAfter(markup, position + length, markup.length(), length);
            if (cut < 0)
                break;
            pieces.append(Piece{pieceStart, markup.mid(pieceStart, cut - pieceStart)});
            pieceStart = cut;
            position = cut;
        }
        pieces.append(Piece{pieceStart, markup.mid(pieceStart)});
        return pieces;
    }
    const QRegularExpression &tag = tagExpression(Marks::StoredTags, false);
    QList<Piece> pieces;
    int pieceStart = 0;
    QString pieceOpening;
    int shownInPiece = 0;
    OpenTags open;
    const auto cutText = [&](int from, int to) {
        int position = from;
        while (shownInPiece + (to - position) > length) {
            const int cut = cutAfter(markup, position + qMax(0, length - shownInPiece), to, length);
            if (cut < 0)
                break;
            pieces.append(Piece{pieceStart, pieceOpening + markup.mid(pieceStart, cut - pieceStart)});
            pieceStart = cut;
            pieceOpening = open.reopened();
            shownInPiece = 0;
            position = cut;
        }
        shownInPiece += to - position;
    };
    int from = 0;
    QRegularExpressionMatchIterator matches = tag.globalMatch(markup);
    while (matches.hasNext()) {
        const QRegularExpressionMatch match = matches.next();
        cutText(from, match.capturedStart());
        open.apply(match.capturedRef());
        from = match.capturedEnd();
    }
    cutText(from, markup.length());
    // A rest without text (the closing body tag) stays with the piece before it rather than
    // showing as an empty piece.
    const QString rest = markup.mid(pieceStart);
    if (!pieces.isEmpty() && QString(rest).remove(tag).trimmed().isEmpty())
        pieces.last().markup += rest;
    else
        pieces.append(Piece{pieceStart, pieceOpening + rest});
    return pieces;
}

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
    for (QChar &c : shown)
        c = plainTextCharacter(c);
    return shown;
}

QChar AnswerMarkupLoader::plainTextCharacter(QChar c)
{
    switch (c.unicode()) {
    case '\r':
    case QChar::ParagraphSeparator:
    case QChar::LineSeparator:
    case 0xfdd0:
    case 0xfdd1: return QLatin1Char('\n');
    case QChar::Nbsp: return QLatin1Char(' ');
    default: return c;
    }
}
