#pragma once

#include <QString>

class QTextDocument;

// The stored form of an answer's text: a pre-wrap body around the plain text, in which only
// <b>, <i>, <u> and their closing tags mark formatting and no character is escaped.
// The text view, the imports, the exports and the search all read and write it here.
namespace AnswerMarkup {

// The template around stored content.
QString wrapInPreWrapBody(const QString &content);

// The content without the template's prefix and suffix; markup without them is returned as it is.
QString stripPreWrapBody(const QString &markup);

// The stored markup of a document: each formatted run enclosed on its own as <b><i><u>...</u></i></b>.
QString documentToHtml(const QTextDocument *document);

// What an edited or read document is stored as: its markup, unless its text holds characters
// the markup would read as tags ("<i>", "<body temperature>"). Then the text is stored as
// plain text and its formatting is left out: keeping every character where the codings
// count it matters more than bold or italic.
QString storedForm(const QTextDocument *document);

// The text of a stored answer as a reader sees it: no body, no formatting tags; a plain text
// keeps every character.
QString contentText(const QString &stored);

} // namespace AnswerMarkup
