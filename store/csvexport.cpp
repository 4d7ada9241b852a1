#include "csvexport.h"

#include "bzxfile.h"
#include "csvexportdata.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTextStream>
#include <QUrl>

namespace {

const QString doubleQuote = QStringLiteral("\"");

QString quoted(const QString &text)
{
    return CsvExport::escapeCsvField(text, 0, -1, doubleQuote);
}

QString dateTimeText(const QDateTime &timestamp)
{
    return timestamp.toString(Qt::TextDate);
}

CsvExport::FolderOpener &folderOpener()
{
    static CsvExport::FolderOpener opener;
    return opener;
}

void openFolder(const QString &folder)
{
    const CsvExport::FolderOpener &opener = folderOpener();
    if (opener)
        opener(folder);
    else
        QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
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

    bool ok = true;
    bool written = false;
    exportMemosCSV(outputFolder, &ok, &written);
    exportQuotesCSV(outputFolder, &ok, &written);
    exportZelbisCSV(outputFolder, &ok, &written);
    exportSourcesCSV(outputFolder, &ok, &written);
    if (written)
        openFolder(outputFolder);
    return ok;
}

void CsvExport::writeFile(const QString &folder, const QString &baseName, bool *ok, bool *written,
                          const std::function<void(QTextStream &)> &write)
{
    const QString fileName = folder + QDir::separator() + baseName + QStringLiteral(".csv");
    QFile file(fileName);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate | QIODevice::Text)) {
        qDebug() << "Cannot write to" << fileName;
        *ok = false;
        return;
    }
    QTextStream out(&file);
    out.setCodec("UTF-8");
    write(out);
    out.flush();
    // A full disk or a lost device shows only here: the stream and the file swallow it.
    bool complete = out.status() == QTextStream::Ok && file.error() == QFileDevice::NoError;
    file.close();
    complete = complete && file.error() == QFileDevice::NoError;
    if (!complete) {
        qDebug() << "Failed to write" << fileName << file.errorString();
        *ok = false;
        return;
    }
    *written = true;
}

void CsvExport::exportMemosCSV(const QString &folder, bool *ok, bool *written)
{
    writeFile(folder, QStringLiteral("Memos"), ok, written, [this](QTextStream &out) {
        CsvExportData data(m_store);
        data.loadMetadata();
        data.loadSources();
        data.loadAnswers();
        MetadataCells metadata;
        out << "memoID, author, sourceID, sourceTitle, questionID, memo, quote,";
        writeKeyHeader(out, data.keys());
        out << '\n';
        for (const Memo &memo : Memo::findAll()) {
            const Source source = data.source(memo.sourceId());
            out << memo.memoId() << ',' << quoted(memo.author()) << ',' << memo.sourceId() << ','
                << quoted(source.title()) << ',' << memo.questionId() << ',' << quoted(memo.content()) << ','
                << quoteOf(data, memo.sourceId(), memo.questionId(), memo.start(), memo.length()) << ','
                << metadataColumns(data, source, &metadata) << '\n';
        }
    });
}

void CsvExport::exportQuotesCSV(const QString &folder, bool *ok, bool *written)
{
    writeFile(folder, QStringLiteral("Quotes"), ok, written, [this](QTextStream &out) {
        CsvExportData data(m_store);
        data.loadMetadata();
        data.loadSources();
        data.loadZelbiTitles();
        data.loadAnswers();
        MetadataCells metadata;
        out << "highlightID, color, start, length, end, author, zelbiID, zelbiTitle, sourceID, sourceTitle, "
               "questionID, quote,";
        writeKeyHeader(out, data.keys());
        out << '\n';
        for (const Highlight &highlight : CsvExportData::highlights()) {
            const Source source = data.source(highlight.sourceId());
            out << highlight.highlightId() << ',' << highlight.color().name() << ',' << highlight.start() << ','
                << highlight.length() << ',' << highlight.end() << ',' << quoted(highlight.author()) << ','
                << highlight.zelbiId() << ',' << quoted(data.zelbiTitle(highlight.zelbiId())) << ','
                << highlight.sourceId() << ',' << quoted(source.title()) << ',' << highlight.questionId() << ','
                << quoteOf(data, highlight.sourceId(), highlight.questionId(), highlight.start(), highlight.length())
                << ',' << metadataColumns(data, source, &metadata) << '\n';
        }
    });
}

void CsvExport::exportZelbisCSV(const QString &folder, bool *ok, bool *written)
{
    writeFile(folder, QStringLiteral("Zelbis"), ok, written, [this](QTextStream &out) {
        CsvExportData data(m_store);
        data.loadSources();
        data.loadGroups();
        data.loadHighlightCounts();
        const QList<Source> &sources = data.sources();
        out << "zelbiID, parentZelbiID, color, title, description, timestamp, author, groups, x, y, quotes,";
        for (const Source &source : sources)
            out << quoted(source.title()) << ',';
        out << '\n';
        for (const Zelbi &zelbi : Zelbi::findAll()) {
            out << zelbi.zelbiId() << ',' << zelbi.parentZelbiId() << ',' << zelbi.color().name() << ','
                << quoted(zelbi.title()) << ',' << quoted(zelbi.description()) << ','
                << dateTimeText(zelbi.timestamp()) << ',' << quoted(zelbi.author()) << ','
                << quoted(joinList(data.groupTitles(zelbi.zelbiId()))) << ',' << zelbi.x() << ',' << zelbi.y()
                << ',' << data.highlightCount(zelbi.zelbiId()) << ',';
            // Matched by id: sources may share a title.
            for (const Source &source : sources) {
                const QPair<int, int> count = data.highlightCountsAt(zelbi.zelbiId(), source.sourceId());
                out << count.first << " of " << count.second << ',';
            }
            out << '\n';
        }
    });
}

void CsvExport::exportSourcesCSV(const QString &folder, bool *ok, bool *written)
{
    writeFile(folder, QStringLiteral("Sources"), ok, written, [this](QTextStream &out) {
        CsvExportData data(m_store);
        data.loadMetadata();
        data.loadSources();
        data.loadAnswers();
        MetadataCells metadata;
        out << "sourceID, title, author, timestamp, answer,";
        writeKeyHeader(out, data.keys());
        out << '\n';
        for (const Source &source : data.sources()) {
            QStringList texts;
            for (const QuestionAnswer &answer : data.answersOfSource(source.sourceId()))
                texts.append(plainExcerpt(answer, 0, -1));
            out << source.sourceId() << ',' << quoted(source.title()) << ',' << quoted(source.author()) << ','
                << dateTimeText(source.timestamp()) << ',' << quoteField(joinList(texts), doubleQuote) << ','
                << metadataColumns(data, source, &metadata) << '\n';
        }
    });
}

QString CsvExport::escapeCsvField(const QString &text, int start, int length, const QString &quote)
{
    static const QRegularExpression tags(answerTagPattern);
    // Every tag starts with '<': most fields (titles, names) hold none and skip the search.
    QString stripped = text;
    if (stripped.contains(QLatin1Char('<')))
        stripped.remove(tags);
    return quoteField(stripped.mid(start, length), quote);
}

QString CsvExport::quoteField(const QString &text, const QString &quote)
{
    QString field = text;
    field.replace(QChar(0x000C), QLatin1Char('\n'));
    field.replace(QChar(0x2019), QLatin1Char('\''));
    field.replace(quote, quote + quote);
    return quote + field + quote;
}

QString CsvExport::plainExcerpt(const QuestionAnswer &answer, int start, int length)
{
    if (answer.answer().isEmpty() || start < 0)
        return QString();
    const int from = answer.plainToStoredOffset(start, true);
    const int to = length < 0 ? answer.answerLength() : answer.plainToStoredOffset(start + length, false);
    if (to <= from)
        return QString();
    const QuestionAnswer part(answer, from, to);
    QString text = part.answer();
    // Backwards, so the positions of the tags still to go stay valid.
    const QuestionAnswer::TagMap &tags = part.tagMap();
    for (auto tag = tags.cend(); tag != tags.cbegin();) {
        --tag;
        text.remove(tag.key(), tag.value().length());
    }
    return text;
}

QString CsvExport::joinList(const QStringList &items)
{
    QString joined;
    for (const QString &item : items) {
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

void CsvExport::writeKeyHeader(QTextStream &out, const QList<SourceMetadataKey> &keys)
{
    for (const SourceMetadataKey &key : keys)
        out << quoted(key.key()) << ',';
}

QString CsvExport::metadataColumns(const CsvExportData &data, const Source &source, MetadataCells *cells)
{
    // Every row of a source carries the same cells.
    const auto known = cells->constFind(source.sourceId());
    if (known != cells->cend())
        return known.value();
    QString text;
    for (const SourceMetadataKey &key : data.keys())
        text += quoted(joinList(data.valueTexts(source.sourceId(), key.keyId()))) + QLatin1Char(',');
    cells->insert(source.sourceId(), text);
    return text;
}

QString CsvExport::quoteOf(const CsvExportData &data, int sourceId, int questionId, int start, int length)
{
    return quoteField(plainExcerpt(data.answer(sourceId, questionId), start, length), doubleQuote);
}
