#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTextStream>

// Writes a data.js: JavaScript variable statements whose values are JSON, in UTF-8 without
// a byte-order mark, lines ending in a single line feed. The page reads nothing else.
class DataScriptWriter
{
public:
    explicit DataScriptWriter(const QString &path);

    // Opens the file for writing, truncating it.
    bool open();
    // "var <name> = 1" or 0, and a line feed.
    void writeFlag(const QString &name, bool value);
    // A line feed, "var <name> = ", the indented JSON text (ending in its own line feed) and a line feed.
    void writeJson(const QString &name, const QByteArray &json);
    // A line feed, "var <name> = <value>;" and a line feed.
    void writeNumber(const QString &name, qint64 value);
    // Like writeNumber, the text as a JavaScript string literal.
    void writeString(const QString &name, const QString &value);
    // The closing lines: "<prefix>Timestamp" (now, in milliseconds since 1970 UTC),
    // "<prefix>Author" and "<prefix>File".
    void writeSignature(const QString &prefix, const QString &author, const QString &fileName);
    // Flushes and closes; false (and a debug line) when anything failed to be written, and
    // the file is then removed.
    bool close();
    // Closes and removes the file: what was written is not to be read.
    void discard();

private:
    QFile m_file;
    QTextStream m_stream;
};
