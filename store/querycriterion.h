#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>

// One row of the query screen: a test on the highlights of one zelbi, run as one
// statement over v_highlights_query. Lives for one search: built, executed once, then
// its results are merged with those of its neighbours.
class QueryCriterion
{
public:
    // criterion: the map the query screen sends, with "operator", "junctionOperator"
    // (" AND" or " OR", any case), "level" (0 or 1), "property" and "value".
    QueryCriterion(const QVariant &zelbiId, const QVariantMap &criterion);

    // "=", "!=", "<", "<=", ">", ">=": the only operator texts that reach the SQL.
    static const QStringList &operators();

    // Local midnight of a "dd.MM.yyyy" text as seconds since the epoch; ok (when given)
    // tells whether the text was a date. 0 for a text that is not one.
    static qint64 dateToSeconds(const QVariant &value, bool *ok = nullptr);

    // AND: the maps of the shorter list (second when equally long) that the other holds.
    // OR: first, then the maps of second that are not yet there.
    static QList<QVariantMap> mergeResults(const QList<QVariantMap> &first, const QList<QVariantMap> &second,
                                           bool isAnd);

    // The statement of this criterion; values receives what is bound to its
    // placeholders, in order. Empty when the criterion is not valid.
    QString statement(QVariantList *values) const;

    // Appends the highlight maps that match to results. An invalid db stands for the
    // calling thread's project connection. A failed statement is logged and adds nothing.
    void executeQuery(QSqlDatabase db = QSqlDatabase());

    QString operatorText;
    int level = 0;
    bool isAnd = false;
    bool valid = false;
    bool isRelational = false;
    int zelbiId = 0;
    QString property;
    QVariant value;
    QList<QVariantMap> results;

private:
    QString comparison(const QString &column) const;
    QString dateCondition(const QString &column, QVariantList *values) const;
};
