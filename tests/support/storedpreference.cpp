#include "storedpreference.h"

#include <QAtomicInt>
#include <QSqlDatabase>
#include <QSqlQuery>

QVariant storedPreference(const QString &path, const QString &key)
{
    static QAtomicInt reads;
    const QString name = QStringLiteral("stored-preference-%1").arg(reads.fetchAndAddRelaxed(1));
    QVariant value;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        db.setDatabaseName(path);
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY;QSQLITE_BUSY_TIMEOUT=5000"));
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT value FROM tbl_preference WHERE key = ?"));
            query.addBindValue(key);
            if (query.exec() && query.next())
                value = query.value(0);
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(name);
    return value;
}
