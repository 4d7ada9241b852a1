#include "debugquery.h"

#include "statementfailures.h"

#include <QDebug>
#include <QSqlError>
#include <QSqlQuery>

void debugQuery(const QSqlQuery &query, const QString &context, int line)
{
    const QSqlError error = query.lastError();
    if (!error.isValid())
        return;
    StatementFailures::note(error.nativeErrorCode().toInt());
    qDebug().noquote() << context << line << "Error on query:" << query.lastQuery();
    qDebug().noquote() << context << line << "Error:" << error.driverText() << error.databaseText();
    qDebug().noquote() << context << line << "Bound Values:" << query.boundValues();
}
