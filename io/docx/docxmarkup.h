#pragma once

#include <QByteArray>
#include <QString>

// The WordprocessingML pieces the Word export writes, as UTF-8 bytes, and the text rules
// they depend on. Every piece is written without white space between elements, and empty
// elements in their short form.
namespace DocxMarkup {

// The next markup token of stored answer text: a line feed or one of the tags <b>, <i>,
// <u>, </b>, </i>, </u> (exact, case-sensitive). position is -1 when there is none. In a
// text stored as plain text only line feeds are tokens.
struct MarkupTag
{
    int position = -1;
    QString tag;
};
MarkupTag findNextMarkupTag(const QString &text, int from, bool plainText = false);

// Drops every character an XML 1.0 document may not hold, and the C0 and C1 controls that
// a word processor would show as garbage: U+0000 to U+001F (tab, carriage return and line
// feed included), U+007F to U+009F, U+FFFE, U+FFFF and surrogates that are not part of a pair.
QString stripInvalidXmlCharacters(const QString &text);
// The text without invalid characters, with &, <, > and the double quote as entities, so it
// may stand both as character data and as an attribute value.
QByteArray escapeXml(const QString &text);

// The part starts, through the opening tag of w:body and of w:comments.
QByteArray documentHeader();
QByteArray commentsHeader();
QByteArray documentFooter();
QByteArray commentsFooter();

// w:rPr with the formatting that is on; empty when none is.
QByteArray runProperties(bool bold, bool italic, bool underline);
// The text escaped, each tab written as w:tab between its w:t pieces.
QByteArray textRun(const QByteArray &properties, const QString &text);
QByteArray lineBreakRun(const QByteArray &properties);
// The opening of a paragraph in the style, up to where its runs go.
QByteArray headingParagraphStart(const QByteArray &styleId);
QByteArray paragraphStart();
QByteArray paragraphEnd();

QByteArray commentRangeStart(int id);
// The end mark, followed by the run that holds the comment's reference.
QByteArray commentRangeEnd(int id);
// A w:comment of the comments part; author and text escaped by the caller.
QByteArray comment(int id, const QByteArray &escapedAuthor, const QByteArray &date, const QByteArray &escapedText);

} // namespace DocxMarkup
