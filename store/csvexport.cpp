#include "csvexport.h"

#include "bzxfile.h"
#include "debugquery.h"
#include "recordconnection.h"
#include "sharedmodelaccess.h"

#include <QDebug>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QRegularExpression>
#include <QSqlQuery>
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
        const QList<SourceMetadataKey> keys = metadataKeys();
        out << "memoID, author, sourceID, sourceTitle, questionID, memo, quote,";
        writeKeyHeader(out, keys);
        out << '\n';
        for (const Memo &memo : Memo::findAll()) {
            const Source source = Source::findById(memo.sourceId());
            out << memo.memoId() << ',' << quoted(memo.author()) << ',' << memo.sourceId() << ','
                << quoted(source.title()) << ',' << memo.questionId() << ',' << quoted(memo.content()) << ','
                << quoteOf(memo.sourceId(), memo.questionId(), memo.start(), memo.length()) << ',';
            writeMetadataColumns(out, keys, source);
            out << '\n';
        }
    });
}

void CsvExport::exportQuotesCSV(const QString &folder, bool *ok, bool *written)
{
    writeFile(folder, QStringLiteral("Quotes"), ok, written, [this](QTextStream &out) {
        const QList<SourceMetadataKey> keys = metadataKeys();
        out << "highlightID, color, start, length, end, author, zelbiID, zelbiTitle, sourceID, sourceTitle, "
               "questionID, quote,";
        writeKeyHeader(out, keys);
        out << '\n';
        for (const Highlight &highlight : Highlight::findAll()) {
            const Source source = Source::findById(highlight.sourceId());
            const Zelbi zelbi = Zelbi::findById(highlight.zelbiId());
            out << highlight.highlightId() << ',' << highlight.color().name() << ',' << highlight.start() << ','
                << highlight.length() << ',' << highlight.end() << ',' << quoted(highlight.author()) << ','
                << highlight.zelbiId() << ',' << quoted(zelbi.title()) << ',' << highlight.sourceId() << ','
                << quoted(source.title()) << ',' << highlight.questionId() << ','
                << quoteOf(highlight.sourceId(), highlight.questionId(), highlight.start(), highlight.length())
                << ',';
            writeMetadataColumns(out, keys, source);
            out << '\n';
        }
    });
}

void CsvExport::exportZelbisCSV(const QString &folder, bool *ok, bool *written)
{
    writeFile(folder, QStringLiteral("Zelbis"), ok, written, [this](QTextStream &out) {
        const QList<Source> sources = Source::findAll();
        out << "zelbiID, parentZelbiID, color, title, description, timestamp, author, groups, x, y, quotes,";
        for (const Source &source : sources)
            out << quoted(source.title()) << ',';
        out << '\n';
        for (const Zelbi &zelbi : Zelbi::findAll()) {
            out << zelbi.zelbiId() << ',' << zelbi.parentZelbiId() << ',' << zelbi.color().name() << ','
                << quoted(zelbi.title()) << ',' << quoted(zelbi.description()) << ','
                << dateTimeText(zelbi.timestamp()) << ',' << quoted(zelbi.author()) << ','
                << quoted(groupTitlesOf(zelbi)) << ',' << zelbi.x() << ',' << zelbi.y() << ','
                << m_store->totalHighlightsCountByZelbiId(zelbi.zelbiId()) << ',';
            // Matched by id: sources may share a title.
            const QHash<int, QPair<int, int>> counts = highlightCountsPerSource(zelbi.zelbiId());
            for (const Source &source : sources) {
                const QPair<int, int> count = counts.value(source.sourceId(), qMakePair(0, 0));
                out << count.first << " of " << count.second << ',';
            }
            out << '\n';
        }
    });
}

void CsvExport::exportSourcesCSV(const QString &folder, bool *ok, bool *written)
{
    writeFile(folder, QStringLiteral("Sources"), ok, written, [this](QTextStream &out) {
        const QList<SourceMetadataKey> keys = metadataKeys();
        out << "sourceID, title, author, timestamp, answer,";
        writeKeyHeader(out, keys);
        out << '\n';
        QuestionAnswerModelAccess *answers = m_store->questionAnswerMainModelAccess();
        for (const Source &source : Source::findAll()) {
            QStringList texts;
            if (answers) {
                for (const QuestionAnswer &answer : answers->answersOfSource(source.sourceId()))
                    texts.append(plainExcerpt(answer, 0, -1));
            }
            out << source.sourceId() << ',' << quoted(source.title()) << ',' << quoted(source.author()) << ','
                << dateTimeText(source.timestamp()) << ',' << quoteField(joinList(texts), doubleQuote) << ',';
            writeMetadataColumns(out, keys, source);
            out << '\n';
        }
    });
}

QString CsvExport::escapeCsvField(const QString &text, int start, int length, const QString &quote)
{
    static const QRegularExpression tags(answerTagPattern);
    QString stripped = text;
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

QList<SourceMetadataKey> CsvExport::metadataKeys() const
{
    // One copy per file, so the header and every row have the same columns.
    SourceMetadataKeyModelAccess *keys = m_store->sourceMetadataKeyModelAccess();
    return keys ? keys->records() : QList<SourceMetadataKey>();
}

void CsvExport::writeKeyHeader(QTextStream &out, const QList<SourceMetadataKey> &keys)
{
    for (const SourceMetadataKey &key : keys)
        out << quoted(key.key()) << ',';
}

void CsvExport::writeMetadataColumns(QTextStream &out, const QList<SourceMetadataKey> &keys,
                                     const Source &source) const
{
    SourceMetadataModelAccess *links = m_store->sourceMetadataModelAccess();
    for (const SourceMetadataKey &key : keys) {
        QStringList values;
        if (links) {
            for (const SourceMetadata &link : links->metadataForSourceAndKey(key.keyId(), source))
                values.append(SourceMetadataValue::findById(link.valueId()).value().toString());
        }
        out << quoted(joinList(values)) << ',';
    }
}

QString CsvExport::quoteOf(int sourceId, int questionId, int start, int length) const
{
    QuestionAnswerModelAccess *answers = m_store->questionAnswerMainModelAccess();
    const QString text = answers ? plainExcerpt(answers->answer(sourceId, questionId), start, length) : QString();
    return quoteField(text, doubleQuote);
}

QString CsvExport::groupTitlesOf(const Zelbi &zelbi) const
{
    ZelbiGroupModelAccess *links = m_store->zelbiGroupModelAccess();
    GroupModelAccess *groups = m_store->groupModelAccess();
    if (!links || !groups)
        return QString();
    QStringList titles;
    for (const ZelbiGroup &link : links->linksOfZelbi(zelbi)) {
        QMutexLocker locker(groups->listMutex());
        // A link to a group that is gone reads the empty group's empty title.
        titles.append(groups->at(groups->indexOfKey(link.groupId())).title());
    }
    return joinList(titles);
}

QHash<int, QPair<int, int>> CsvExport::highlightCountsPerSource(int zelbiId)
{
    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    query.prepare(QStringLiteral("SELECT sourceId, SUM(CASE WHEN zelbiId=:zelbiId THEN 1 ELSE 0 END), COUNT(*) "
                                 "FROM tbl_highlight GROUP BY sourceId;"));
    query.bindValue(QStringLiteral(":zelbiId"), zelbiId);
    query.exec();
    debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
    QHash<int, QPair<int, int>> counts;
    while (query.next())
        counts.insert(query.value(0).toInt(), qMakePair(query.value(1).toInt(), query.value(2).toInt()));
    return counts;
}
