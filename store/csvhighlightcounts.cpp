#include "csvhighlightcounts.h"

#include "debugquery.h"
#include "recordconnection.h"

#include <QSqlQuery>
#include <QVariant>

CsvHighlightCounts::CsvHighlightCounts(const QList<int> &sourceIds) : m_atSource(sourceIds.size(), 0)
{
    // Sources may share an id only if the file is damaged; their columns then show the
    // same figures.
    QHash<int, QList<int>> columnsOfSource;
    for (int column = 0; column < sourceIds.size(); ++column)
        columnsOfSource[sourceIds.at(column)].append(column);

    QSqlQuery query(RecordConnection::resolve(QSqlDatabase()));
    query.setForwardOnly(true);
    query.prepare(QStringLiteral("SELECT sourceId, zelbiId, COUNT(*) FROM tbl_highlight GROUP BY sourceId, zelbiId;"));
    query.exec();
    debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
    while (query.next()) {
        const int sourceId = query.value(0).toInt();
        const int count = query.value(2).toInt();
        const QList<int> columns = columnsOfSource.value(sourceId);
        for (int column : columns)
            m_atSource[column] += count;
        // A highlight without a zelbi belongs to no zelbi's figures, only to its source's total.
        if (query.isNull(1))
            continue;
        const int zelbiId = query.value(1).toInt();
        m_ofZelbi[zelbiId] += count;
        for (int column : columns)
            m_ofZelbiAtSource[zelbiId].append({column, count});
    }
}

QVector<int> CsvHighlightCounts::ofZelbiBySource(int zelbiId) const
{
    QVector<int> counts(m_atSource.size(), 0);
    for (const Count &count : m_ofZelbiAtSource.value(zelbiId))
        counts[count.column] += count.count;
    return counts;
}
