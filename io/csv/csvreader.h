#pragma once

#include <QByteArray>
#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

class QTextCodec;

// Comma-separated records as RFC 4180 writes them. A double quote opens a quoted field only
// at the start of a field; inside it a doubled quote stands for one quote and separators and
// line breaks are content. Everywhere else quotes, apostrophes and backslashes are ordinary
// characters. Outside quotes a line break (LF, CR or CR LF) ends a record; inside, CR LF is
// kept as LF. Empty lines are no records, and a trailing separator adds an empty field.
namespace CsvReader {

QList<QStringList> parse(const QString &text, QChar separator = QLatin1Char(','));

// How a file's bytes were read: in which encoding, and what chose it.
struct Decoding
{
    enum class Reason { Given, ByteOrderMark, Utf8, SystemEncoding, WindowsFallback };
    // As encodingName gives it; empty before anything was read.
    QString encoding;
    Reason reason = Reason::Given;
};

// The file's bytes as text: with the codec when one is given; otherwise by a byte-order
// mark, else as UTF-8 when the whole file is valid UTF-8, else with legacyCodec().
// decoding, when given, receives the encoding used and why.
QString decode(const QByteArray &bytes, QTextCodec *codec = nullptr, Decoding *decoding = nullptr);

// The encoding of a table that is not UTF-8: the system's (SystemEncoding) when it is one
// of its own (a spreadsheet on a Russian system saves Windows-1251), else Windows-1252, in
// which spreadsheets save where the system's encoding is UTF-8 (or ASCII, or Latin-1);
// decoded as UTF-8 its curly quotes and non-breaking spaces would be lost. isSystem, when
// given, tells which of the two it is.
QTextCodec *legacyCodec(bool *isSystem = nullptr);

// The codec's name as the import dialog says it, e.g. "Windows-1252" or "UTF-8".
QString encodingName(const QTextCodec *codec);

} // namespace CsvReader
