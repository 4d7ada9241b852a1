#include "querycriterion.h"

#include "debugquery.h"
#include "highlightmap.h"
#include "recordconnection.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>

namespace {
const QString viewName = QStringLiteral("v_highlights_query");

// Plain column tests, by property code. Only these names and the operator list ever
// become part of the statement; everything the user typed is bound.
QString plainColumn(const QString &property)
{
    if (property == QLatin1String("QA"))
        return QStringLiteral("zelbiAuthor");
    if (property == QLatin1String("HA"))
        return QStringLiteral("highlightAuthor");
    if (property == QLatin1String("GR"))
        return QStringLiteral("level");
    if (property == QLatin1String("ST"))
        return QStringLiteral("sourceId");
    return QString();
}

QString dateColumn(const QString &property)
{
    if (property == QLatin1String("QD"))
        return QStringLiteral("zelbiDate");
    if (property == QLatin1String("HD"))
        return QStringLiteral("highlightDate");
    return QString();
}

QDate criterionDate(const QVariant &value)
{
    return QDate::fromString(value.toString().trimmed(), QStringLiteral("dd.MM.yyyy"));
}

// startOfDay rather than a midnight time: in zones that switch clocks at midnight the
// day starts at 01:00.
qint64 localDayStart(const QDate &date)
{
    return date.startOfDay(Qt::LocalTime).toMSecsSinceEpoch() / 1000;
}
} // namespace

QueryCriterion::QueryCriterion(const QVariant &zelbiIdValue, const QVariantMap &criterion)
{
    zelbiId = zelbiIdValue.toInt();
    if (zelbiId <= 0)
        return;

    operatorText = criterion.value(QStringLiteral("operator")).toString();
    const int operatorIndex = operators().indexOf(operatorText);
    if (operatorIndex < 0)
        return;
    isRelational = operatorIndex > 1;

    const QString junction = criterion.value(QStringLiteral("junctionOperator")).toString().toUpper();
    if (junction != QLatin1String(" OR") && junction != QLatin1String(" AND"))
        return;
    isAnd = junction == QLatin1String(" AND");

    level = criterion.value(QStringLiteral("level")).toInt();
    if (level != 0 && level != 1)
        return;

    property = criterion.value(QStringLiteral("property")).toString();
    value = criterion.value(QStringLiteral("value"));
    valid = !property.isEmpty() && value.isValid();
}

const QStringList &QueryCriterion::operators()
{
    static const QStringList list = {QStringLiteral("="),  QStringLiteral("!="), QStringLiteral("<"),
                                     QStringLiteral("<="), QStringLiteral(">"),  QStringLiteral(">=")};
    return list;
}

qint64 QueryCriterion::dateToSeconds(const QVariant &value, bool *ok)
{
    const QDate date = criterionDate(value);
    if (ok)
        *ok = date.isValid();
    return date.isValid() ? localDayStart(date) : 0;
}

QList<QVariantMap> QueryCriterion::mergeResults(const QList<QVariantMap> &first, const QList<QVariantMap> &second,
                                                bool isAnd)
{
    if (isAnd) {
        const bool walkFirst = first.size() < second.size();
        const QList<QVariantMap> &walked = walkFirst ? first : second;
        const QList<QVariantMap> &other = walkFirst ? second : first;
        QList<QVariantMap> merged;
        for (const QVariantMap &map : walked) {
            if (other.contains(map))
                merged.append(map);
        }
        return merged;
    }
    QList<QVariantMap> merged = first;
    for (const QVariantMap &map : second) {
        if (!merged.contains(map))
            merged.append(map);
    }
    return merged;
}

QString QueryCriterion::comparison(const QString &column) const
{
    if (isRelational)
        return QStringLiteral("CAST(%1 AS NUMERIC) %2 CAST(? AS NUMERIC)").arg(column, operatorText);
    return QStringLiteral("%1 %2 ?").arg(column, operatorText);
}

// Both sides are local calendar days: the stored seconds are tested against the bounds
// of the entered day in local time, so a highlight made shortly after local midnight
// counts for that day in every time zone. A text that is no date binds NULL, which
// no comparison satisfies.
QString QueryCriterion::dateCondition(const QString &column, QVariantList *values) const
{
    const QDate date = criterionDate(value);
    QVariant start;
    QVariant end;
    if (date.isValid()) {
        start = localDayStart(date);
        end = localDayStart(date.addDays(1));
    }
    const int index = operators().indexOf(operatorText);
    switch (index) {
    case 0:
        *values << start << end;
        return QStringLiteral("(%1 >= ? AND %1 < ?)").arg(column);
    case 1:
        *values << start << end;
        return QStringLiteral("(%1 < ? OR %1 >= ?)").arg(column);
    case 2:
        *values << start;
        return QStringLiteral("%1 < ?").arg(column);
    case 3:
        *values << end;
        return QStringLiteral("%1 < ?").arg(column);
    case 4:
        *values << end;
        return QStringLiteral("%1 >= ?").arg(column);
    default:
        *values << start;
        return QStringLiteral("%1 >= ?").arg(column);
    }
}

QString QueryCriterion::statement(QVariantList *values) const
{
    values->clear();
    if (!valid)
        return QString();

    *values << zelbiId;
    QString condition;
    const QString plain = plainColumn(property);
    const QString date = dateColumn(property);
    if (!plain.isEmpty()) {
        condition = comparison(plain);
        // Highlights of zelbis that belong to no group have a NULL group; "not in
        // group g" holds for them too.
        if (property == QLatin1String("GR") && operatorText == QLatin1String("!="))
            condition = QStringLiteral("(%1 OR %2 IS NULL)").arg(condition, plain);
        *values << value;
    } else if (!date.isEmpty()) {
        condition = dateCondition(date, values);
    } else {
        // Any other property names a metadata key by its id; a text that is not a
        // number names key 0, which does not exist, so nothing matches.
        condition = QStringLiteral("keyId = ? AND ") + comparison(QStringLiteral("value"));
        *values << property.toInt(nullptr, 10) << value;
    }
    return QStringLiteral("SELECT * FROM %1 WHERE zelbiId = ? AND %2 GROUP BY highlightId;").arg(viewName, condition);
}

void QueryCriterion::executeQuery(QSqlDatabase db)
{
    QVariantList values;
    const QString sql = statement(&values);
    if (sql.isEmpty())
        return;

    QSqlQuery query(RecordConnection::resolve(db));
    query.setForwardOnly(true);
    if (query.prepare(sql)) {
        for (const QVariant &bound : qAsConst(values))
            query.addBindValue(bound);
        query.exec();
    }
    debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
    while (query.next())
        results.append(highlightFromQuery(query, false));
}
