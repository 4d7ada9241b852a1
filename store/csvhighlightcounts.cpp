#include "csvhighlightcounts.h"

#include "csvexportdata.h"

#include <QPair>
#include <QSqlQuery>
#include <QVariant>

CsvHighlightCounts::CsvHighlightCounts(const QList<int> &sourceIds) : m_atSource(sourceIds.size(), 0)
{
    // Sources may share an id only if the file is damaged; their columns then show the
    // same figures.
    QHash<int, QList<int>> columnsOfSource;
    for (int column = 0; column < sourceIds.size(); ++column)
        columnsOfSource[sourceIds.at(column)].append(column);

    // Counted here rather than grouped by SQLite, which sorts every highlight first.
    QSqlQuery query = CsvExportData::executed(QStringLiteral("SELECT sourceId, zelbiId FROM tbl_highlight;"),
                                              Q_FUNC_INFO, __LINE__);
    QHash<int, int> atSource;
    QHash<QPair<int, int>, int> ofZelbiAtSource;
    while (query.next()) {
        const int sourceId = query.value(0).toInt();
        ++atSource[sourceId];
        // A highlight without a zelbi belongs to no zelbi's figures, only to its source's total.
        if (query.isNull(1))
            continue;
        const int zelbiId = query.value(1).toInt();
        ++m_ofZelbi[zelbiId];
        ++ofZelbiAtSource[qMakePair(zelbiId, sourceId)];
    }
    for (auto count = atSource.cbegin(); count != atSource.cend(); ++count) {
        for (int column : columnsOfSource.value(count.key()))
            m_atSource[column] += count.value();
    }
    for (auto count = ofZelbiAtSource.cbegin(); count != ofZelbiAtSource.cend(); ++count) {
        for (int column : columnsOfSource.value(count.key().second))
            m_ofZelbiAtSource[count.key().first].append({column, count.value()});
    }
}

QVector<int> CsvHighlightCounts::ofZelbiBySource(int zelbiId) const
{
    QVector<int> counts(m_atSource.size(), 0);
    for (const Count &count : m_ofZelbiAtSource.value(zelbiId))
        counts[count.column] += count.count;
    return counts;
}
