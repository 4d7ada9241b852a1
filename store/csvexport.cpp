/*
 * Exports a project to CSV. exportAsCSV checks the folder, reads everything the rows share into
 * one CsvExportData, and then runs writeFile once per file, each with a static row writer. Quotes
 * is written on the calling thread while a local thread pool writes the other three. Each row
 * writer emits its header, then its rows through CsvFileWriter, where every cell carries its
 * trailing comma and endRow closes the row. The per-file results decide the return value and
 * whether the folder is opened.
 */
#include "csvexport.h"

#include "bzxfile.h"
#include "csvexportdata.h"
#include "csvfilewriter.h"
#include "csvhighlightcounts.h"
#include "csvhighlightjoin.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QThreadPool>
#include <QUrl>

#include <array>

namespace {

// A function-local static: built on first use, and replaced by setFolderOpener.
CsvExport::FolderOpener &folderOpener()
{
    static CsvExport::FolderOpener opener;
    return opener;
}

// An empty std::function is false, so the default QDesktopServices path is taken.
void openFolder(const QString &folder)
{
    const CsvExport::FolderOpener &opener = folderOpener();
    if (opener)
        opener(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

// Qt::TextDate gives the same text form for the timestamps of both zelbis and sources.
QString timestampText(const QDateTime &timestamp)
{
    return timestamp.toString(Qt::TextDate);
}

} // namespace

CsvExport::CsvExport(BZXFile *store) : m_store(store) {}

bool CsvExport::exportAsCSV(const QString &outputFolder)
{
    const QFileInfo folder(outputFolder);
    if (outputFolder.isEmpty() || !folder.isDir()) {
        qDebug() << "Output folder does not exist!";
        return false;
    }
    if (!folder.isWritable()) {
        qDebug() << "Output folder is not writable!";
        return false;
    }

    // Built before any thread starts; the writers only read it afterwards, so they share it
    // without locking.
    const CsvExportData data(m_store);
    struct File {
        const char *baseName;
        RowsWriter writeRows;
        bool written;
    };
    // Largest first: the calling thread writes it while the others run beside it.
    std::array<File, 4> files{{{"Quotes", writeQuotes, false},
                               {"Sources", writeSources, false},
                               {"Memos", writeMemos, false},
                               {"Zelbis", writeZelbis, false}}};
    // Each task sets only the written flag of its own File, so the four flags are never written by
    // two threads.
    const auto write = [&outputFolder, &data](File &file) {
        const QString fileName =
                outputFolder + QDir::separator() + QLatin1String(file.baseName) + QStringLiteral(".csv");
        file.written = writeFile(fileName, data, file.writeRows);
    };
    {
        // Its threads end with it, and their project connections with them.
        QThreadPool pool;
        // One thread for each of the other three files, so none of them waits for a free thread.
        pool.setMaxThreadCount(int(files.size()) - 1);
        for (std::size_t i = 1; i < files.size(); ++i)
            pool.start([&write, &file = files[i]] { write(file); });
        write(files[0]);
        // Must finish before the flags are read. Leaving the block then destroys the pool and its
        // threads.
        pool.waitForDone();
    }

    // ok needs all four files and written needs any one. If Quotes fails but the other three
    // succeed, the folder is opened and the call returns false.
    bool ok = true;
    bool written = false;
    for (const File &file : files) {
        ok = ok && file.written;
        written = written || file.written;
    }
    if (written)
        openFolder(outputFolder);
    return ok;
}

bool CsvExport::writeFile(const QString &fileName, const CsvExportData &data, RowsWriter writeRows)
{
    // When open fails, no rows are produced and the file counts as not written.
    CsvFileWriter file(fileName);
    if (!file.open())
        return false;
    writeRows(data, file);
    return file.finish();
}

void CsvExport::writeMemos(const CsvExportData &data, CsvFileWriter &file)
{
    file.cells(u"memoID, author, sourceID, sourceTitle, questionID, memo, quote,");
    writeKeyHeader(data, file);
    file.endRow();
    // The memos the memo view lists, in key order.
    QSqlQuery memos = CsvExportData::executed(
            QStringLiteral("SELECT memoId, author, sourceId, questionId, content, start, length FROM v_memo "
                           "ORDER BY memoId;"),
            Q_FUNC_INFO, __LINE__);
    // Memos whose source or question id is not positive are left out.
    while (memos.next()) {
        const int sourceId = memos.value(2).toInt();
        const int questionId = memos.value(3).toInt();
        if (sourceId <= 0 || questionId <= 0)
            continue;
        file.numberCell(memos.value(0).toInt());
        file.escapedCell(memos.value(1).toString());
        file.numberCell(sourceId);
        file.cells(data.sourceTitleCell(sourceId));
        file.numberCell(questionId);
        file.escapedCell(memos.value(4).toString());
        writeQuoteAndMetadata(data, file, sourceId, questionId, memos.value(5).toInt(), memos.value(6).toInt());
    }
}

void CsvExport::writeQuotes(const CsvExportData &data, CsvFileWriter &file)
{
    file.cells(u"highlightID, color, start, length, end, author, zelbiID, zelbiTitle, sourceID, sourceTitle, "
               u"questionID, quote,");
    writeKeyHeader(data, file);
    file.endRow();
    // The rows the highlight view lists, in key order: the highlights matched in memory
    // with what the view joins, and their quotes cut from the prepared answers.
    const CsvHighlightJoin join;
    QSqlQuery highlights = CsvExportData::executed(
            QStringLiteral("SELECT highlightId, zelbiId, sourceId, questionId, start, length, author "
                           "FROM tbl_highlight ORDER BY highlightId;"),
            Q_FUNC_INFO, __LINE__);
    while (highlights.next()) {
        // Takes the raw values before conversion. A count of 0, meaning nothing in the join
        // matches, drops the highlight.
        const int rows = join.rowsOf(highlights.value(1), highlights.value(2), highlights.value(3));
        const int zelbiId = highlights.value(1).toInt();
        const int sourceId = highlights.value(2).toInt();
        const int questionId = highlights.value(3).toInt();
        if (rows == 0 || zelbiId <= 0 || sourceId <= 0 || questionId <= 0)
            continue;
        const QString colour = join.colour(zelbiId);
        // A highlight whose zelbi has no colour in the join is dropped.
        if (colour.isEmpty())
            continue;
        const int start = highlights.value(4).toInt();
        const int length = highlights.value(5).toInt();
        const int highlightId = highlights.value(0).toInt();
        const QString author = highlights.value(6).toString();
        // A highlight is listed once per answer to its question.
        for (int row = 0; row < rows; ++row) {
            file.numberCell(highlightId);
            file.plainCell(colour);
            file.numberCell(start);
            file.numberCell(length);
            // The end column is derived here: start 10 with length 5 gives 15.
            file.numberCell(start + length);
            file.escapedCell(author);
            file.numberCell(zelbiId);
            file.cells(data.zelbiTitleCell(zelbiId));
            file.numberCell(sourceId);
            file.cells(data.sourceTitleCell(sourceId));
            file.numberCell(questionId);
            writeQuoteAndMetadata(data, file, sourceId, questionId, start, length);
        }
    }
}

void CsvExport::writeQuoteAndMetadata(const CsvExportData &data, CsvFileWriter &file, int sourceId, int questionId,
                                      int start, int length)
{
    // A missing answer gives an empty text. Its excerpt is empty, so the quote cell holds only the
    // enclosing quotes.
    file.quotedCell(data.answer(sourceId, questionId).excerpt(start, length));
    file.cells(data.metadataCells(sourceId));
    file.endRow();
}

void CsvExport::writeZelbis(const CsvExportData &data, CsvFileWriter &file)
{
    file.cells(u"zelbiID, parentZelbiID, color, title, description, timestamp, author, groups, x, y, quotes,");
    // The source columns follow sources(); the same order feeds the counts, so atSource(column)
    // matches the header column.
    QList<int> sourceIds;
    for (const Source &source : data.sources()) {
        sourceIds.append(source.sourceId());
        file.cells(data.sourceTitleCell(source.sourceId()));
    }
    file.endRow();
    const CsvHighlightCounts counts(sourceIds);
    for (const Zelbi &zelbi : data.zelbis()) {
        file.numberCell(zelbi.zelbiId());
        file.numberCell(zelbi.parentZelbiId());
        file.plainCell(zelbi.color().name());
        file.cells(data.zelbiTitleCell(zelbi.zelbiId()));
        file.escapedCell(zelbi.description());
        file.plainCell(timestampText(zelbi.timestamp()));
        file.escapedCell(zelbi.author());
        file.escapedCell(joinList(data.groupTitles(zelbi.zelbiId())));
        file.numberCell(zelbi.x());
        file.numberCell(zelbi.y());
        file.numberCell(counts.ofZelbi(zelbi.zelbiId()));
        // Matched by id: sources may share a title.
        const QVector<int> ofZelbi = counts.ofZelbiBySource(zelbi.zelbiId());
        for (int column = 0; column < ofZelbi.size(); ++column) {
            // Builds one cell such as "3 of 12,": the zelbi's count for the source, then the
            // source's total, with the comma added by numberCell.
            file.appendNumber(ofZelbi.at(column));
            file.append(QLatin1String(" of "));
            file.numberCell(counts.atSource(column));
        }
        file.endRow();
    }
}

void CsvExport::writeSources(const CsvExportData &data, CsvFileWriter &file)
{
    file.cells(u"sourceID, title, author, timestamp, answer,");
    writeKeyHeader(data, file);
    file.endRow();
    // Reused for every source; resize(0) keeps the capacity.
    QString answers;
    for (const Source &source : data.sources()) {
        file.numberCell(source.sourceId());
        file.cells(data.sourceTitleCell(source.sourceId()));
        file.escapedCell(source.author());
        file.plainCell(timestampText(source.timestamp()));
        // The answers joined as joinList joins them, in one cell.
        answers.resize(0);
        // Pointers into data, valid while data lives. The texts are already stripped, so
        // quotedCell applies no further markup removal.
        for (const CsvAnswerText *answer : data.answersOfSource(source.sourceId())) {
            if (!answers.isEmpty())
                answers += QLatin1Char(',');
            answers += answer->text();
        }
        file.quotedCell(answers);
        file.cells(data.metadataCells(source.sourceId()));
        file.endRow();
    }
}

void CsvExport::writeKeyHeader(const CsvExportData &data, CsvFileWriter &file)
{
    // The same key order as metadataCells, so header and values line up.
    for (const SourceMetadataKey &key : data.keys())
        file.escapedCell(key.key());
}

QString CsvExport::escapeCsvField(const QString &text, int start, int length, const QString &quote)
{
    QString cell;
    // Only the first character of quote is used, and an empty quote falls back to a double quote.
    // That character is the one appendQuoted doubles.
    CsvFileWriter::appendQuoted(&cell, CsvFileWriter::withoutMarkup(text).mid(start, length),
                                quote.isEmpty() ? QLatin1Char('"') : quote.at(0));
    return cell;
}

QString CsvExport::joinList(const QStringList &items)
{
    QString joined;
    for (const QString &item : items) {
        // A middle empty item still gets its separator, so {"a", "", "b"} gives "a,,b".
        if (!joined.isEmpty())
            joined += QLatin1Char(',');
        joined += item;
    }
    return joined;
}

void CsvExport::setFolderOpener(FolderOpener opener)
{
    folderOpener() = std::move(opener);
}
