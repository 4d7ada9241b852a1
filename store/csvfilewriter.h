#pragma once

#include <QFile>
#include <QLatin1String>
#include <QString>
#include <QStringView>

// One UTF-8 CSV file, written row by row through one text buffer that goes to the file
// in large pieces: cells are appended as text and encoded together, without a text
// stream's per-call work. Only whole rows are encoded, so a character made of two UTF-16
// units is never split between two pieces.
class CsvFileWriter
{
public:
    explicit CsvFileWriter(const QString &fileName);

    // False when the file cannot be opened for writing (reported on the debug output).
    bool open();

    // Every cell of these files ends with a comma, the last of a row included.
    void numberCell(qint64 value);
    // Text shown as it is (colours, timestamps).
    void plainCell(const QString &text);
    // Text under the cell rules (appendQuoted, appendEscaped).
    void quotedCell(QStringView text);
    void escapedCell(const QString &text);
    // Finished cells, each with its comma, such as a cached column or a header.
    void cells(QStringView text) { m_buffer.append(text.data(), int(text.size())); }
    // The parts of a cell that is no single value.
    void appendNumber(qint64 value) { appendNumber(&m_buffer, value); }
    void append(QLatin1String text) { m_buffer.append(text); }
    // Ends the row and passes the buffer to the file once it has grown large.
    void endRow();
    // Writes what is left and closes the file. True when every byte reached the file;
    // otherwise the failure is reported on the debug output.
    bool finish();

    // The cell rules, for any text: form feeds become line feeds, U+2019 an apostrophe,
    // every quote character is doubled and the whole is enclosed in quote characters.
    static void appendQuoted(QString *out, QStringView text, QChar quote = QLatin1Char('"'));
    // The same after removing the answer markup (body, bold, italic and underline tags).
    static void appendEscaped(QString *out, const QString &text);
    // The text without the answer markup.
    static QString withoutMarkup(const QString &text);
    static void appendNumber(QString *out, qint64 value);

private:
    void flush();

    QFile m_file;
    QString m_buffer;
    bool m_failed = false;
};
