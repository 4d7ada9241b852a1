/*
 * Keeps prepared queries in a process-wide map keyed by connection name, then by SQL text, under
 * one mutex; keepFor opens a connection's slot, prepared fills it, forget empties it.
 */
#include "recordstatements.h"

#include <QHash>
#include <QMutex>
#include <QMutexLocker>

namespace {

struct Kept
{
    QMutex mutex;
    // Statements by connection name and SQL text.
    QHash<QString, QHash<QString, QSqlQuery>> statements;
};

Kept &kept()
{
    static Kept instance;
    return instance;
}

} // namespace

QSqlQuery RecordStatements::prepared(const QSqlDatabase &db, const QString &sql)
{
    Kept &store = kept();
    const QString name = db.connectionName();
    QMutexLocker locker(&store.mutex);
    const auto connection = store.statements.find(name);
    // A connection without a slot gets a fresh statement each call; the lock is released first
    // because nothing shared is touched.
    if (connection == store.statements.end()) {
        locker.unlock();
        QSqlQuery query(db);
        query.prepare(sql);
        return query;
    }
    const auto statement = connection->constFind(sql);
    if (statement != connection->cend())
        return statement.value();
    QSqlQuery query(db);
    // A statement that failed to prepare is not kept: the next call tries again.
    if (query.prepare(sql))
        connection->insert(sql, query);
    return query;
}

void RecordStatements::keepFor(const QString &connectionName)
{
    Kept &store = kept();
    QMutexLocker locker(&store.mutex);
    store.statements.insert(connectionName, {});
}

void RecordStatements::forget(const QString &connectionName)
{
    Kept &store = kept();
    QHash<QString, QSqlQuery> statements;
    {
        QMutexLocker locker(&store.mutex);
        // The statements are moved out under the lock and released when the local goes out of
        // scope, after the lock is already gone.
        statements = store.statements.take(connectionName);
    }
}
