#pragma once

#include <QString>
#include <QVariantList>

// Splits an imported text into question and answer pairs (maps with "question" and
// "answer") at the markers, found case-sensitively. In a free-flow project the whole text
// is one answer, labelled with its first 100 characters. Each answer comes in its stored
// form: the markup of a formatted document as it is, a plain text so that none of its
// characters is read as a tag.
namespace QuestionParser {

constexpr int labelLength = 100;

// What the text is: plain text (a text file, a PDF's text, the clipboard), or the stored
// markup that the RTF and Word readers give (which may be a plain text's stored form).
enum class TextKind { PlainText, StoredMarkup };

QVariantList parse(const QString &text, const QString &questionMarker, const QString &answerMarker,
                   bool singleQuestion, TextKind kind);

} // namespace QuestionParser
