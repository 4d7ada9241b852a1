#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>

// Prepared statements kept per connection. A record save prepares its INSERT (and the
// write rule its DELETE) every time otherwise, and for a small row preparing costs more
// than running. Only connections named with keepFor keep statements: their owner drops
// them with forget before the connection closes, so no kept statement outlives it.
namespace RecordStatements {

// The statement prepared on db, kept for the next call when db keeps statements; the
// caller binds every placeholder by position, runs it and lets it go with finish().
QSqlQuery prepared(const QSqlDatabase &db, const QString &sql);
void keepFor(const QString &connectionName);
void forget(const QString &connectionName);

} // namespace RecordStatements
