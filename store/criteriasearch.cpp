#include "criteriasearch.h"

#include "debugquery.h"
#include "highlightmap.h"
#include "querycriterion.h"
#include "recordconnection.h"

#include <QDebug>
#include <QSqlQuery>

namespace {
QList<QVariantMap> allHighlightsOfZelbi(int zelbiId, const QSqlDatabase &db)
{
    QList<QVariantMap> highlights;
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (query.prepare(QStringLiteral("SELECT * FROM v_highlights_query WHERE zelbiId = ? GROUP BY highlightId;"))) {
        query.addBindValue(zelbiId);
        query.exec();
    }
    debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
    while (query.next())
        highlights.append(highlightFromQuery(query, false));
    return highlights;
}
} // namespace

QList<QVariantMap> combineCriterionResults(QList<QueryCriterion> criteria)
{
    if (criteria.isEmpty())
        return {};

    // Level-1 runs fold from the right into their first member. The run then stands where
    // that member stood; its own junction is used up inside the run, so it takes over
    // the junction of the run's last member, the one the user set towards the next row.
    for (int i = criteria.size() - 1; i > 0; --i) {
        QueryCriterion &previous = criteria[i - 1];
        const QueryCriterion &current = criteria.at(i);
        if (previous.level != 1 || current.level != 1)
            continue;
        previous.results = QueryCriterion::mergeResults(previous.results, current.results, previous.isAnd);
        previous.isAnd = current.isAnd;
        criteria.removeAt(i);
    }

    for (int j = criteria.size() - 1; j > 0; --j) {
        QueryCriterion &previous = criteria[j - 1];
        previous.results = QueryCriterion::mergeResults(previous.results, criteria.at(j).results, previous.isAnd);
        criteria.removeAt(j);
    }
    return criteria.first().results;
}

QList<QVariantMap> highlightsForZelbiIdAndCriteria(int zelbiId, const QVariantList &criteria, QSqlDatabase db)
{
    const QSqlDatabase connection = RecordConnection::resolve(db);
    if (!connection.isOpen() || zelbiId <= 0)
        return {};

    QList<QueryCriterion> valid;
    for (const QVariant &entry : criteria) {
        const QVariantMap map = entry.toMap();
        QueryCriterion criterion(zelbiId, map);
        if (criterion.valid)
            valid.append(criterion);
        else
            qDebug() << "Invalid criterion:" << map;
    }
    if (valid.isEmpty())
        return allHighlightsOfZelbi(zelbiId, connection);

    for (QueryCriterion &criterion : valid)
        criterion.executeQuery(connection);
    return combineCriterionResults(valid);
}
