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

} // namespace AnswerMarkup
