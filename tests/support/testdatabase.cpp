#include "testdatabase.h"

#include <QAtomicInt>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTest>

namespace {
QAtomicInt connectionCounter;
}

TestDatabase::TestDatabase()
    : m_path(m_dir.filePath(QStringLiteral("test.bzx")))
    , m_connectionName(QStringLiteral("test-db-%1").arg(connectionCounter.fetchAndAddRelaxed(1)))
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connectionName);
    db.setDatabaseName(m_path);
    if (!db.open())
        qWarning() << "cannot open test database" << db.lastError().text();
}

TestDatabase::~TestDatabase()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(m_connectionName);
}

QSqlDatabase TestDatabase::db() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool TestDatabase::exec(const QString &sql)
{
    const QStringList statements = sql.split(QStringLiteral(";\n"), Qt::SkipEmptyParts);
    for (const QString &statement : statements) {
        if (statement.trimmed().isEmpty())
            continue;
        QSqlQuery query(db());
        if (!query.exec(statement)) {
            qWarning().noquote() << "test SQL failed:" << statement << query.lastError().text();
            return false;
        }
    }
    return true;
}

bool TestDatabase::createTable(const RecordTable &table)
{
    QStringList columns;
    const FieldInfoMap &fields = table.persistedFieldInfos();
    for (const FieldInfo &info : fields)
        columns << info.columnName + QLatin1Char(' ') + info.sqlType + (info.primaryKey ? QStringLiteral(" PRIMARY KEY") : QString());
    return exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(table.tableName(), columns.join(QStringLiteral(", "))));
}

QVariantList TestDatabase::column(const QString &select)
{
    QVariantList values;
    QSqlQuery query(db());
    if (!query.exec(select)) {
        qWarning().noquote() << "test SQL failed:" << select << query.lastError().text();
        return values;
    }
    while (query.next())
        values << query.value(0);
    return values;
}

QList<QVariantMap> TestDatabase::rows(const QString &select)
{
    QList<QVariantMap> result;
    QSqlQuery query(db());
    if (!query.exec(select)) {
        qWarning().noquote() << "test SQL failed:" << select << query.lastError().text();
        return result;
    }
    while (query.next()) {
        const QSqlRecord record = query.record();
        QVariantMap row;
        for (int i = 0; i < record.count(); ++i)
            row.insert(record.fieldName(i), record.value(i));
        result << row;
    }
    return result;
}
