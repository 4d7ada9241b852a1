/*
 * Keeps one process-wide connection provider behind a read-write lock and resolves an invalid
 * connection through it, falling back to Qt's default connection.
 */
#include "recordconnection.h"

#include <QReadWriteLock>

namespace {
QReadWriteLock providerLock;
RecordConnection::Provider &provider()
{
    static RecordConnection::Provider instance;
    return instance;
}
} // namespace

void RecordConnection::setProvider(Provider p)
{
    QWriteLocker locker(&providerLock);
    provider() = std::move(p);
}

QSqlDatabase RecordConnection::resolve(const QSqlDatabase &db)
{
    // A valid connection is used as given; the provider is never consulted.
    if (db.isValid())
        return db;
    QReadLocker locker(&providerLock);
    if (provider())
        return provider()();
    return QSqlDatabase::database();
}
