#pragma once

#include <QVariantMap>

class QSqlQuery;

// Copies one column of the query's current row into map under the column's name. A
// column the row does not have is logged with the statement and stored as an invalid
// value, so a reader's map always has the same keys.
void putQueryValue(QVariantMap &map, const char *column, const QSqlQuery &query);
// The same for a column whose index in the row is known (negative: the row has none).
void putQueryValue(QVariantMap &map, const QString &name, int index, const QSqlQuery &query);
