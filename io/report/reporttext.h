#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>

class BZXFile;
class QTextStream;

// The text measures and the output helpers shared by the report and word-cloud data.
namespace ReportText {

// The text a reader sees of a stored answer: without the pre-wrap body around it and
// without its <b>, <i> and <u> tags. Highlight positions count in this text.
QString readerText(const QString &storedAnswer);

// Sum of the reader's text lengths (UTF-16 code units) of the source's answers.
int sourceTextLength(BZXFile *file, const QVariant &sourceId);
// Sum of sourceTextLength over every source of the project.
int projectTextLength(BZXFile *file);

// A JavaScript string literal, quotes included, that reads back as the text: JSON escapes
// plus "<", ">", "&" and the two line separators that older engines reject, so neither a
// quote, a backslash, a line break nor a closing script tag leaves the literal.
QString javaScriptString(const QString &text);

// Writes JSON text in pieces of at most 2,000 bytes, each decoded on its own by the
// stream, so no piece may end inside a UTF-8 sequence; the stream receives the text unchanged.
void writeJsonInChunks(QTextStream &stream, const QByteArray &json);

} // namespace ReportText
