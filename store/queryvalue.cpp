#include "queryvalue.h"

#include <QDebug>
#include <QSqlQuery>
#include <QSqlRecord>

void putQueryValue(QVariantMap &map, const char *column, const QSqlQuery &query)
{
    const QString name = QString::fromLatin1(column);
    // Looked up by index so that a missing column gives our own log line instead of
    // the driver's warning.
    const int index = query.record().indexOf(name);
    const QVariant value = index < 0 ? QVariant() : query.value(index);
    if (!value.isValid())
        qDebug().noquote() << "Query has no value for " + name << query.executedQuery();
    map.insert(name, value);
}
