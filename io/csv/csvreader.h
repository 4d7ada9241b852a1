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

// The file's bytes as text: with the codec when one is given; otherwise by a byte-order
// mark, else as UTF-8 when the whole file is valid UTF-8, else as Windows-1252. A table
// that is not UTF-8 comes from a spreadsheet saved in the Windows code page, whatever the
// locale here; decoded as UTF-8 its quotes and non-breaking spaces would be lost.
// encoding, when given, receives the name of the encoding used, e.g. "Windows-1252".
QString decode(const QByteArray &bytes, QTextCodec *codec = nullptr, QString *encoding = nullptr);

} // namespace CsvReader
