#pragma once

#include <QString>
#include <QStringList>

#include <functional>

class BZXFile;
class CsvExportData;
class CsvFileWriter;

// Writes the open project as four UTF-8 CSV files into one folder, for spreadsheets:
// "Memos.csv", "Quotes.csv", "Zelbis.csv" and "Sources.csv". Every text value is quoted
// (escapeCsvField), answer markup is stripped, and metadata keys (and, in the zelbis file,
// sources) fan out into extra columns. Every row, the header included, ends with a comma.
// The project is only read.
//
// What the files share is read on the calling thread, through its project connection and
// the store's shared list models; then the four files are written side by side, each on a
// thread of its own with that thread's project connection, and the call returns when all
// are done.
class CsvExport
{
public:
    using FolderOpener = std::function<void(const QString &folder)>;

    explicit CsvExport(BZXFile *store);

    // Writes the four files, each independently of the others. False when the folder is
    // missing or not writable (nothing is touched then) or when any file failed to open
    // or to be written completely. The folder is shown in the desktop's file manager when
    // at least one file was written.
    bool exportAsCSV(const QString &outputFolder);

    // The text with body, bold, italic and underline tags removed, then the part from start
    // over length (0 and -1: all of it), form feeds as line feeds, U+2019 as an apostrophe,
    // every quote doubled and the whole enclosed in quotes.
    // quote is the one character that encloses the cell.
    static QString escapeCsvField(const QString &text, int start, int length, const QString &quote);

    // Items joined with commas; a separator is added only once the text is not empty, so
    // leading empty items leave none.
    static QString joinList(const QStringList &items);

    // How the folder is shown after a successful export; the default opens it through
    // QDesktopServices. Tests replace it; an empty opener restores the default.
    static void setFolderOpener(FolderOpener opener);

private:
    using RowsWriter = void (*)(const CsvExportData &data, CsvFileWriter &file);

    // Opens the file, lets writeRows fill it and reports whether all of it reached the file.
    static bool writeFile(const QString &fileName, const CsvExportData &data, RowsWriter writeRows);

    static void writeMemos(const CsvExportData &data, CsvFileWriter &file);
    static void writeQuotes(const CsvExportData &data, CsvFileWriter &file);
    static void writeZelbis(const CsvExportData &data, CsvFileWriter &file);
    static void writeSources(const CsvExportData &data, CsvFileWriter &file);
    static void writeKeyHeader(const CsvExportData &data, CsvFileWriter &file);
    // The end of a memo's or highlight's row: its quote and its source's metadata.
    static void writeQuoteAndMetadata(const CsvExportData &data, CsvFileWriter &file, int sourceId, int questionId,
                                      int start, int length);

    BZXFile *m_store;
};
