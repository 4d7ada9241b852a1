#include "queryvalue.h"

#include <QDebug>
#include <QSqlQuery>
#include <QSqlRecord>

void putQueryValue(QVariantMap &map, const char *column, const QSqlQuery &query)
{
    const QString name = QString::fromLatin1(column);
    // Looked up by index so that a missing column gives our own log line instead of
    // the driver's warning.
    putQueryValue(map, name, query.record().indexOf(name), query);
}

void putQueryValue(QVariantMap &map, const QString &name, int index, const QSqlQuery &query)
{
    const QVariant value = index < 0 ? QVariant() : query.value(index);
    if (!value.isValid())
        qDebug().noquote() << "Query has no value for " + name << query.executedQuery();
    map.insert(name, value);
}
