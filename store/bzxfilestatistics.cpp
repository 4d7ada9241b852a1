#include "bzxfile.h"

#include "debugquery.h"
#include "highlightmap.h"
#include "projectconnections.h"
#include "queryvalue.h"
#include "recordconnection.h"
#include "sharedmodelaccess.h"

#include <QDebug>
#include <QMap>
#include <QSet>
#include <QSqlError>
#include <QSqlQuery>
#include <QThreadPool>

namespace {

QSqlDatabase projectConnection()
{
    return RecordConnection::resolve(QSqlDatabase());
}

// Percent of whole, with an empty whole giving 0.0 rather than a division by zero.
double percentOf(double part, double whole)
{
    return whole != 0.0 ? part / whole * 100.0 : 0.0;
}

QString qualifiedColumn(const QString &table, const QString &column)
{
    return QStringLiteral("%1.%2").arg(table, column);
}

// Executes the prepared query and turns each row, in order, into one list entry.
template <class RowReader>
QVariantList collectRows(QSqlQuery &query, const char *context, int line, RowReader readRow)
{
    QVariantList result;
    query.exec();
    debugQuery(query, QString::fromLatin1(context), line);
    while (query.next())
        result.append(readRow(query));
    return result;
}

QVariantList collectHighlights(QSqlQuery &query, int line, bool windowed)
{
    query.exec();
    debugQuery(query, QStringLiteral("BZXFile::highlights"), line);
    return highlightsFromQuery(query, windowed);
}

QVariantMap copyColumns(const QSqlQuery &query, std::initializer_list<const char *> columns)
{
    QVariantMap entry;
    for (const char *column : columns)
        putQueryValue(entry, column, query);
    return entry;
}

} // namespace

QVariantList BZXFile::highlights() const
{
    if (!isOpened())
        return QVariantList();
    QSqlQuery query(projectConnection());
    query.prepare(QStringLiteral("SELECT %1.*, %2.%3 FROM %1, %2 WHERE %1.%4=%2.%4 ORDER BY %4;")
                          .arg(QStringLiteral("tbl_highlight"), QStringLiteral("tbl_zelbi"), QStringLiteral("color"),
                               QStringLiteral("zelbiId")));
    return collectHighlights(query, __LINE__, false);
}

QVariantList BZXFile::highlights(int sourceId) const
{
    if (!isOpened())
        return QVariantList();
    QSqlQuery query(projectConnection());
    query.prepare(QStringLiteral("SELECT %1.*, %2.%3 FROM %1, %2 WHERE %1.%4=%2.%4 AND %1.%5=:sId ORDER BY %4;")
                          .arg(QStringLiteral("tbl_highlight"), QStringLiteral("tbl_zelbi"), QStringLiteral("color"),
                               QStringLiteral("zelbiId"), QStringLiteral("sourceId")));
    query.bindValue(QStringLiteral(":sId"), sourceId);
    return collectHighlights(query, __LINE__, false);
}

QVariantList BZXFile::highlights(int sourceId, int questionId, int offset, int length) const
{
    if (!isOpened())
        return QVariantList();
    // The window's offset and length are written as numbers: each occurs several times,
    // and they are integers, so the text cannot change what the statement does.
    const QString statement =
            QStringLiteral("SELECT %1.*, %2.%3, MAX(0, %1.%7-%12) AS %8, MIN(%1.%7+%1.%9-%12, %13) AS %11, "
                           "MIN(%1.%7+%1.%9-%12, %13)-MAX(0, %1.%7-%12) AS %10 FROM %1, %2 "
                           "WHERE %1.%4=%2.%4 AND %1.%5=:sId AND %1.%6=:qId AND %8 >= 0 AND %8 != %11 "
                           "AND %11 > %8 ORDER BY %4;")
                    .arg(QStringLiteral("tbl_highlight"), QStringLiteral("tbl_zelbi"), QStringLiteral("color"),
                         QStringLiteral("zelbiId"), QStringLiteral("sourceId"), QStringLiteral("questionId"),
                         QStringLiteral("start"), QStringLiteral("offsetStart"), QStringLiteral("length"))
                    .arg(QStringLiteral("offsetLength"), QStringLiteral("offsetEnd"), QString::number(offset),
                         QString::number(length));
    QSqlQuery query(projectConnection());
    query.prepare(statement);
    query.bindValue(QStringLiteral(":sId"), sourceId);
    query.bindValue(QStringLiteral(":qId"), questionId);
    return collectHighlights(query, __LINE__, true);
}

void BZXFile::highlightsModelAsync(int sourceId, int questionId, int offset, int length)
{
    const quint64 generation = m_connections->generation();
    m_threadPool->start([this, sourceId, questionId, offset, length, generation] {
        fetchHighlightsModel(sourceId, questionId, offset, length, generation);
    });
}

void BZXFile::fetchHighlightsModel(int sourceId, int questionId, int offset, int length, quint64 generation)
{
    // A list read from a later project, or from none, would be shown over the wrong text.
    if (m_connections->generation() != generation)
        return;
    const QVariantList list = highlights(sourceId, questionId, offset, length);
    if (m_connections->generation() != generation)
        return;
    emit highlightsModelAsyncFetched(sourceId, questionId, offset, length, list);
}

QVariantList BZXFile::highlightsCoverageByAuthor(int totalLength) const
{
    if (!isOpened())
        return QVariantList();
    // NULL and empty authors form one group; naming it from NULLIF keeps its label the
    // same whichever of its rows SQLite reports.
    QSqlQuery query(projectConnection());
    query.prepare(QStringLiteral("SELECT IFNULL(NULLIF(%1, ''), ?), IFNULL(SUM(%2), 0) AS sum, IFNULL(COUNT(%2), 0), "
                                 "(SELECT IFNULL(SUM(%2), 0) FROM %3) FROM %3 GROUP BY IFNULL(%1, '') "
                                 "ORDER BY sum DESC;")
                          .arg(QStringLiteral("author"), QStringLiteral("length"), QStringLiteral("tbl_highlight")));
    query.addBindValue(tr("[UNKNOWN]"));
    return collectRows(query, "BZXFile::highlightsCoverageByAuthor", __LINE__, [totalLength](const QSqlQuery &row) {
        const double lengthSum = row.value(1).toDouble();
        return QVariantMap{{QStringLiteral("author"), row.value(0)},
                           {QStringLiteral("coverage"), percentOf(lengthSum, totalLength)},
                           {QStringLiteral("count"), row.value(2)},
                           {QStringLiteral("share"), percentOf(lengthSum, row.value(3).toDouble())}};
    });
}

QVariantList BZXFile::highlightsCoverageByZelbi(int totalLength) const
{
    if (!isOpened())
        return QVariantList();
    QSqlQuery query(projectConnection());
    query.prepare(QStringLiteral("SELECT t1.%1, IFNULL(SUM(t2.%2), 0), IFNULL(COUNT(t2.%2), 0) FROM %3 AS t1 "
                                 "LEFT JOIN %4 AS t2 ON t1.%1=t2.%1 GROUP BY t1.%1 ORDER BY t1.%1;")
                          .arg(QStringLiteral("zelbiId"), QStringLiteral("length"), QStringLiteral("tbl_zelbi"),
                               QStringLiteral("tbl_highlight")));
    return collectRows(query, "BZXFile::highlightsCoverageByZelbi", __LINE__, [totalLength](const QSqlQuery &row) {
        return QVariantMap{{QStringLiteral("zelbiId"), row.value(0)},
                           {QStringLiteral("coverage"), percentOf(row.value(1).toDouble(), totalLength)},
                           {QStringLiteral("count"), row.value(2)}};
    });
}

QVariantList BZXFile::highlightsCoverageByZelbiAndAuthor(int totalLength) const
{
    if (!isOpened())
        return QVariantList();
    QSqlQuery query(projectConnection());
    query.prepare(QStringLiteral("SELECT %1, IFNULL(NULLIF(%2, ''), ?), IFNULL(SUM(%3), 0) AS sum, "
                                 "IFNULL(COUNT(*), 0), (SELECT IFNULL(SUM(%3), 0) FROM %4 AS t2 WHERE t1.%1=t2.%1) "
                                 "FROM %4 AS t1 GROUP BY %1, IFNULL(%2, '') ORDER BY %1, sum DESC;")
                          .arg(QStringLiteral("zelbiId"), QStringLiteral("author"), QStringLiteral("length"),
                               QStringLiteral("tbl_highlight")));
    query.addBindValue(tr("[UNKNOWN]"));
    query.exec();
    debugQuery(query, QStringLiteral("BZXFile::highlightsCoverageByZelbiAndAuthor"), __LINE__);

    // Rows come grouped by zelbi; each zelbi's author entries are gathered until the id changes.
    QVariantList result;
    QVariant currentZelbiId;
    QVariantList authors;
    const auto flush = [&] {
        if (!authors.isEmpty())
            result.append(QVariantMap{{QStringLiteral("zelbiId"), currentZelbiId},
                                      {QStringLiteral("authors"), authors}});
        authors.clear();
    };
    while (query.next()) {
        if (currentZelbiId.isValid() && query.value(0) != currentZelbiId)
            flush();
        currentZelbiId = query.value(0);
        const double lengthSum = query.value(2).toDouble();
        authors.append(QVariantMap{{QStringLiteral("author"), query.value(1)},
                                   {QStringLiteral("coverage"), percentOf(lengthSum, totalLength)},
                                   {QStringLiteral("count"), query.value(3)},
                                   {QStringLiteral("share"), percentOf(lengthSum, query.value(4).toDouble())}});
    }
    flush();
    return result;
}

QVariantList BZXFile::highlightsOverviewPerSourceForZelbi(QVariant zelbiId) const
{
    if (!isOpened())
        return QVariantList();
    // The view repeats a highlight once per group link and metadata link, hence DISTINCT.
    QSqlQuery query(projectConnection());
    query.prepare(QStringLiteral("SELECT COUNT(DISTINCT %1) AS zelbiHighlights, "
                                 "(SELECT COUNT(DISTINCT %1) FROM %2 WHERE %4=t1.%4) AS sourceHighlights, "
                                 "%3 FROM %2 AS t1 WHERE %5=:zelbiId GROUP BY t1.%4;")
                          .arg(QStringLiteral("highlightId"), QStringLiteral("v_highlights_query"),
                               QStringLiteral("sourceTitle"), QStringLiteral("sourceId"), QStringLiteral("zelbiId")));
    query.bindValue(QStringLiteral(":zelbiId"), zelbiId);
    return collectRows(query, "BZXFile::highlightsOverviewPerSourceForZelbi", __LINE__, [](const QSqlQuery &row) {
        return copyColumns(row, {"sourceTitle", "zelbiHighlights", "sourceHighlights"});
    });
}

int BZXFile::maxHighlightsCount() const
{
    // Asked while a project is being created, before its file is open.
    if (!isOpened())
        return 0;
    QSqlQuery query(projectConnection());
    query.exec(QStringLiteral("SELECT COUNT(*) AS c FROM %1 GROUP BY %2 ORDER BY c DESC LIMIT 1;")
                       .arg(QStringLiteral("tbl_highlight"), QStringLiteral("zelbiId")));
    debugQuery(query, QStringLiteral("BZXFile::maxHighlightsCount"), __LINE__);
    return query.next() ? query.value(0).toInt() : 0;
}

int BZXFile::totalHighlightsCount() const
{
    // Counted by SQLite: the interface asks after every coding, and reading every row
    // of a large project to count them took longer than the coding itself.
    if (!isOpened())
        return 0;
    QSqlQuery query(projectConnection());
    query.exec(QStringLiteral("SELECT COUNT(*) FROM %1;").arg(QStringLiteral("tbl_highlight")));
    debugQuery(query, QStringLiteral("BZXFile::totalHighlightsCount"), __LINE__);
    return query.next() ? query.value(0).toInt() : 0;
}

int BZXFile::totalHighlightsCountByZelbiIdAndSourceId(QVariant zelbiId, QVariant sourceId) const
{
    return highlightIdsByZelbiIdAndSourceId(zelbiId, sourceId).size();
}

int BZXFile::highlightsCountForZelbi(int zelbiId) const
{
    return m_zelbiModel ? m_zelbiModel->highlightsCount(zelbiId, QVariant(0)).toInt() : 0;
}

int BZXFile::highlightsCountWithChildren(int zelbiId) const
{
    if (!m_zelbiModel)
        return 0;
    const QList<Zelbi> zelbis = m_zelbiModel->records();
    QSet<int> children;
    for (const Zelbi &zelbi : zelbis) {
        if (zelbi.parentZelbiId() == zelbiId)
            children.insert(zelbi.zelbiId());
    }
    int sum = highlightsCountForZelbi(zelbiId);
    if (children.isEmpty())
        return sum;
    for (const Zelbi &zelbi : zelbis) {
        if (children.contains(zelbi.zelbiId()) || children.contains(zelbi.parentZelbiId()))
            sum += highlightsCountForZelbi(zelbi.zelbiId());
    }
    return sum;
}

QVariantList BZXFile::metadataForReport(const QVariant &sourceId) const
{
    if (!isOpened())
        return QVariantList();
    QSqlQuery query(projectConnection());
    query.prepare(QStringLiteral("SELECT %1, %2, t1.* FROM %3 AS t1 LEFT JOIN %4 AS t2 ON t1.%5=t2.%5 "
                                 "LEFT JOIN %6 AS t3 on t1.%7=t3.%7 WHERE %8=%9 ORDER BY %7, %2;")
                          .arg(QStringLiteral("key"), QStringLiteral("value"), QStringLiteral("tbl_source_metadata"),
                               QStringLiteral("tbl_source_metadata_value"), QStringLiteral("valueId"),
                               QStringLiteral("tbl_source_metadata_key"), QStringLiteral("keyId"),
                               QStringLiteral("t1.sourceId"), QString::number(sourceId.toInt())));
    return collectRows(query, "BZXFile::metadataForReport", __LINE__, [](const QSqlQuery &row) {
        return copyColumns(row, {"key", "value", "keyId", "valueId", "sourceId", "author", "timestamp", "metadataId"});
    });
}

QVariantList BZXFile::metadataOverviewForKeyId(QVariant keyId) const
{
    if (!isOpened())
        return QVariantList();
    QSqlQuery query(projectConnection());
    query.prepare(QStringLiteral("SELECT *, IFNULL((%1/CAST(%2 AS DOUBLE)), 0.0) AS %3, "
                                 "IFNULL((%1/CAST(%7 AS DOUBLE)), 0.0) AS %4 FROM %5 WHERE %6=:keyId;")
                          .arg(QStringLiteral("valueOccurrences"), QStringLiteral("sourcesCount"),
                               QStringLiteral("valueFactor"), QStringLiteral("keyFactor"),
                               QStringLiteral("v_metadata_overview_2"), QStringLiteral("keyId"),
                               QStringLiteral("keyOccurrences")));
    query.bindValue(QStringLiteral(":keyId"), keyId);
    if (!query.exec()) {
        debugQuery(query, QStringLiteral("BZXFile::metadataOverviewForKeyId"), __LINE__);
        return QVariantList();
    }
    QList<QVariantMap> entries;
    while (query.next()) {
        entries.append(copyColumns(query, {"value", "valueFactor", "valueOccurrences", "keyOccurrences", "keyFactor",
                                           "sourcesCount", "sourcesOccurrences"}));
    }

    const QString valueKey = QStringLiteral("value");
    const QString valueFactorKey = QStringLiteral("valueFactor");
    const QString valueOccurrencesKey = QStringLiteral("valueOccurrences");
    const QString keyOccurrencesKey = QStringLiteral("keyOccurrences");
    const QString keyFactorKey = QStringLiteral("keyFactor");
    const QString sourcesCountKey = QStringLiteral("sourcesCount");
    const QString sourcesOccurrencesKey = QStringLiteral("sourcesOccurrences");

    if (entries.isEmpty()) {
        // No source uses the key: every source is without a value.
        const int sources = sourceIds().size();
        return QVariantList{QVariantMap{{valueKey, tr("Not Defined")},
                                        {valueFactorKey, 1},
                                        {valueOccurrencesKey, sources},
                                        {keyOccurrencesKey, sources},
                                        {keyFactorKey, 1},
                                        {sourcesCountKey, sources},
                                        {sourcesOccurrencesKey, sources}}};
    }

    const QVariantMap &first = entries.first();
    const int sourcesCount = first.value(sourcesCountKey).toInt();
    const int sourcesWithValue = first.value(sourcesOccurrencesKey).toInt();
    // Links left over from deleted sources can count more sources than there are; that
    // leaves no source without a value either.
    if (sourcesWithValue >= sourcesCount) {
        QVariantList result;
        for (const QVariantMap &entry : qAsConst(entries))
            result.append(entry);
        return result;
    }

    const int withoutValue = sourcesCount - sourcesWithValue;
    const double factor = double(withoutValue) / sourcesCount;
    QVariantMap notDefined = entries.last();
    notDefined.insert(valueKey, tr("Not Defined"));
    notDefined.insert(valueFactorKey, factor);
    notDefined.insert(valueOccurrencesKey, withoutValue);
    notDefined.insert(keyOccurrencesKey, first.value(keyOccurrencesKey));
    notDefined.insert(keyFactorKey, factor);
    notDefined.insert(sourcesCountKey, sourcesCount);
    entries.append(notDefined);

    // The sources without a value now share the key with the others.
    qlonglong total = 0;
    for (const QVariantMap &entry : qAsConst(entries))
        total += entry.value(valueOccurrencesKey).toLongLong();
    QVariantList result;
    for (QVariantMap &entry : entries) {
        entry.insert(keyOccurrencesKey, entry.value(keyOccurrencesKey).toLongLong() + 1);
        entry.insert(keyFactorKey, total != 0 ? entry.value(valueOccurrencesKey).toDouble() / total : 0.0);
        result.append(entry);
    }
    return result;
}

QVariantList BZXFile::metadataOverviewForKeyAndZelbiId(QVariant keyId, QList<int> zelbiIds) const
{
    QVariantList highlightIdList;
    for (int zelbiId : qAsConst(zelbiIds))
        highlightIdList.append(highlightIdsByZelbiId(QVariant(zelbiId)));
    if (highlightIdList.isEmpty() || !m_sourceMetadataModel)
        return QVariantList();

    QMap<QString, int> counts;
    int counted = 0;
    for (const QVariant &highlightId : qAsConst(highlightIdList)) {
        const int sourceId = highlight(highlightId.toInt()).sourceId();
        const QVariantList values = m_sourceMetadataModel->valuesForSourceAndKey(sourceId, keyId.toInt());
        for (const QVariant &value : values) {
            ++counts[value.toString()];
            ++counted;
        }
    }

    const double highlightCount = highlightIdList.size();
    QVariantList result;
    const auto entry = [highlightCount](const QString &value, int occurrences) {
        const double factor = occurrences / highlightCount;
        return QVariantMap{{QStringLiteral("keyFactor"), factor},
                           {QStringLiteral("valueFactor"), factor},
                           {QStringLiteral("value"), value},
                           {QStringLiteral("valueOccurrences"), occurrences}};
    };
    for (auto it = counts.constBegin(); it != counts.constEnd(); ++it)
        result.append(entry(it.key(), it.value()));
    // A source with several values for the key can push the counted total past the
    // number of highlights; then nothing is left undefined.
    const int rest = highlightIdList.size() - counted;
    if (rest > 0)
        result.append(entry(QStringLiteral("Not Defined"), rest));
    return result;
}

qlonglong BZXFile::getLastModification() const
{
    // Each table's newest timestamp on its own: the aggregate MAX over the union skips the
    // NULL of an empty table, where a scalar MAX of the four would be NULL.
    const QString timestamp = QStringLiteral("timestamp");
    QStringList parts;
    for (const char *table : {"tbl_zelbi", "tbl_source", "tbl_highlight", "tbl_source_metadata"}) {
        const QString name = QString::fromLatin1(table);
        parts.append(QStringLiteral("SELECT MAX(%1) AS newest FROM %2").arg(qualifiedColumn(name, timestamp), name));
    }
    const QString statement =
            QStringLiteral("SELECT IFNULL(MAX(newest), 0) FROM (%1);").arg(parts.join(QStringLiteral(" UNION ALL ")));
    QSqlQuery query(QString(), projectConnection());
    if (!query.exec(statement)) {
        qWarning() << "Could not execute query for last modification!";
        qWarning().noquote() << statement;
        qWarning() << query.lastError();
        return -1;
    }
    return query.next() ? query.value(0).toLongLong() : 0;
}
