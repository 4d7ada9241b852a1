#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

class BZXFile;
class CsvExportData;
class QTextStream;
class QuestionAnswer;
class Source;
class SourceMetadataKey;

// Writes the open project as four UTF-8 CSV files into one folder, for spreadsheets:
// "Memos.csv", "Quotes.csv", "Zelbis.csv" and "Sources.csv". Every text value is quoted
// (escapeCsvField), answer markup is stripped, and metadata keys (and, in the zelbis file,
// sources) fan out into extra columns. Every row, the header included, ends with a comma.
// The project is only read.
//
// Runs on the thread that calls it, reading through that thread's project connection and
// the store's shared list models.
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

    // One writer per file. ok is cleared when the file fails; written is set when it was
    // written completely.
    void exportMemosCSV(const QString &folder, bool *ok, bool *written);
    void exportQuotesCSV(const QString &folder, bool *ok, bool *written);
    void exportZelbisCSV(const QString &folder, bool *ok, bool *written);
    void exportSourcesCSV(const QString &folder, bool *ok, bool *written);

    // The text with body, bold, italic and underline tags removed, then the part from start
    // over length (0 and -1: all of it), form feeds as line feeds, U+2019 as an apostrophe,
    // every quote doubled and the whole enclosed in quotes.
    static QString escapeCsvField(const QString &text, int start, int length, const QString &quote);
    // Steps after the cut only: for text that carries no markup any more.
    static QString quoteField(const QString &text, const QString &quote);

    // The text of the answer between the text positions start and start + length (length
    // -1: to the end), as the user sees it: cut through the answer's tag map, so tags before
    // the span, the body prefix included, cannot shift it.
    static QString plainExcerpt(const QuestionAnswer &answer, int start, int length);

    // Items joined with commas; a separator is added only once the text is not empty, so
    // leading empty items leave none.
    static QString joinList(const QStringList &items);

    // How the folder is shown after a successful export; the default opens it through
    // QDesktopServices. Tests replace it; an empty opener restores the default.
    static void setFolderOpener(FolderOpener opener);

private:
    // The writer frame: opens the file, lets write fill it, checks that everything reached
    // the file, and reports through ok and written.
    static void writeFile(const QString &folder, const QString &baseName, bool *ok, bool *written,
                          const std::function<void(QTextStream &)> &write);

    // Metadata cells of a row by source id, each followed by its comma.
    using MetadataCells = QHash<int, QString>;

    static void writeKeyHeader(QTextStream &out, const QList<SourceMetadataKey> &keys);
    static QString metadataColumns(const CsvExportData &data, const Source &source, MetadataCells *cells);
    static QString quoteOf(const CsvExportData &data, int sourceId, int questionId, int start, int length);

    BZXFile *m_store;
};
