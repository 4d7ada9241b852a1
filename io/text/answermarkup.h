#pragma once

#include <QString>
#include <QVector>

class QTextDocument;

// The stored form of an answer's text: a pre-wrap body around the plain text, in which only
// <b>, <i>, <u> and their closing tags mark formatting and no character is escaped.
// The text view, the imports, the exports and the search all read and write it here.
namespace AnswerMarkup {

// The template around stored content.
QString wrapInPreWrapBody(const QString &content);

// The content without the template's prefix and suffix; markup without them is returned as it is.
QString stripPreWrapBody(const QString &markup);

// The stored markup of a document: each formatted run enclosed on its own as <b><i><u>...</u></i></b>,
// and text that would read as a tag kept from being read so (see keepLiteral).
QString documentToHtml(const QTextDocument *document);

// What an edited or read document is stored as: its markup, formatting and every character
// kept. A text without formatting is stored as a plain text is (QuestionAnswer::storedPlainText).
QString storedForm(const QTextDocument *document);

// The markup has no character escapes, and every reader of it (the record's tag map, the
// view, the exports, the search) takes each match of the tag pattern for a tag. So a "<" of
// the text that would start a tag ("<b>" written in a document) is followed by a pair of
// tags that changes no formatting: "<u></u>" where the text is not formatted, else the
// closing and reopening of its innermost format ("</b><b>"). Every reader then shows the
// "<" and what follows it as text, and counts no character more. Which "<" needs a pair is
// QuestionAnswer::opensTag's to say, for this and plain text alike. The positions are the
// content's literal "<" characters, ascending; every other "<" in it begins one of the six
// formatting tags.
QString keepLiteral(const QString &content, const QVector<int> &literalOpenings);

// The text of a stored answer as a reader sees it: no body, no formatting tags; a plain text
// keeps every character.
QString contentText(const QString &stored);

} // namespace AnswerMarkup
