#pragma once

#include <QDateTime>
#include <QString>

// Text rules shared by the REFI-QDA writer and reader: XML escaping that keeps every
// character position, positions counted in Unicode code points (as the exchange format
// counts them) against the program's UTF-16 positions, dates and identifiers.
namespace QdpxText {

// The text without the bold, italic and underline tags of the stored answer markup.
QString stripMarkupTags(const QString &text);

// Entities for &, <, > and the double quote; characters XML 1.0 forbids (controls, U+FFFE,
// U+FFFF, unpaired surrogates) and the form feed become one character each, so positions
// counted in the text stay valid in the document. A carriage return is written as a
// character reference, which the reader does not fold into a line feed. In attribute
// values line feeds and tabs are references too, since a reader turns them into blanks.
QString escapeXml(const QString &text, bool attribute = false);

// Code points in the first utf16Length units of text (clamped to the text).
int codePointCount(const QString &text, int utf16Length);
int codePointCount(const QString &text);
// The UTF-16 offset of the code point position (clamped to the text).
int utf16Offset(const QString &text, int codePoints);

// ISO 8601 in UTC with a trailing "Z"; empty for an invalid time.
QString utcDateTime(const QDateTime &time);

// A GUID written with or without braces, in any letter case, as one key: no braces,
// lower case, blanks around it removed.
QString guidKey(const QString &text);

} // namespace QdpxText
