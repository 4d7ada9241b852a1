#pragma once

#include <QString>

class QSqlQuery;

// The SQL failure log: when the query carries an error, writes the statement, the error
// and the bound values, each line prefixed by the caller's context and line, and counts
// the failure for the calling thread (StatementFailures).
void debugQuery(const QSqlQuery &query, const QString &context, int line);

// The query's bound values for a log line, each long text or blob cut to its start and
// its length.
QString boundValuesForLog(const QSqlQuery &query);
