/*
 * Builds a record type's field table through chained field calls, sorting each field into
 * selectable and persisted sets, and turns those into SQL: a positional INSERT and a DELETE by key
 * through kept statements, and SELECTs against the view. Every method resolves its connection
 * first, so an invalid one means the calling thread's project connection.
 */
#include "recordtable.h"

#include "debugquery.h"
#include "recordconnection.h"
#include "recordstatements.h"
#include "writeturn.h"

#include <QSqlRecord>

RecordTable::RecordTable(const QString &typeName, const QString &tableName, const QString &viewName)
    : m_typeName(typeName)
    , m_tableName(tableName)
    , m_viewName(viewName)
{
}

RecordTable &RecordTable::field(int number, const QString &columnName, const QString &sqlType,
                                const QVariant &defaultValue, int flags, const QString &propertyName)
{
    const bool key = flags & Key;
    const bool viewOnly = flags & ViewOnly;
    const bool transient = flags & Transient;
    // A Key field passes true for two of FieldInfo's flags; the property name falls back to the
    // column name.
    const FieldInfo info(1, sqlType, propertyName.isEmpty() ? columnName : propertyName, columnName, key, key,
                         viewOnly, transient, defaultValue);
    m_fieldInfos.insert(number, info);
    // Example: a key, a plain and a view-only field give three selectable and two persisted
    // columns; a transient field lands in neither.
    if (!transient) {
        m_selectable.insert(number, info);
        m_selectableColumns.append(columnName);
        if (!viewOnly) {
            m_persisted.insert(number, info);
            m_persistedColumns.append(columnName);
        }
    }
    return *this;
}

int RecordTable::lastField() const
{
    // The largest field number registered, or 0 for an empty table.
    return m_fieldInfos.isEmpty() ? 0 : m_fieldInfos.lastKey();
}

QString RecordTable::keyColumn() const
{
    // The key column is taken to be that of the lowest-numbered field.
    return m_fieldInfos.isEmpty() ? QString() : m_fieldInfos.first().columnName;
}

QString RecordTable::columnName(int field) const
{
    return m_fieldInfos.value(field).columnName;
}

bool RecordTable::insert(QSqlDatabase db, const std::function<QVariant(int)> &valueForSaving,
                         const QString &context) const
{
    const int n = m_persisted.size();
    // One placeholder per persisted field: three fields give ",?,?,?", and mid(1) drops the
    // leading comma.
    const QString placeholders = QStringLiteral(",?").repeated(n).mid(1);
    db = RecordConnection::resolve(db);
    // The turn object lives to the end of the function, covering prepare, binding and exec.
    const WriteTurn turn(db);
    QSqlQuery query = RecordStatements::prepared(
            db, QStringLiteral("INSERT INTO %1 (%2) VALUES(%3)")
                                                   .arg(m_tableName, m_persistedColumns.join(QLatin1Char(',')), placeholders));
    int position = 0;
    // Values are bound in ascending field number while the column list keeps the order of field
    // calls, so fields must be added in increasing number for each value to land in its column.
    for (auto it = m_persisted.cbegin(); it != m_persisted.cend(); ++it)
        query.bindValue(position++, valueForSaving(it.key()));
    const bool ok = query.exec();
    debugQuery(query, context, __LINE__);
    // Ends the statement's active state so the kept statement can run again on the next save.
    query.finish();
    return ok;
}

bool RecordTable::deleteByKey(QSqlDatabase db, const QVariant &key) const
{
    db = RecordConnection::resolve(db);
    const WriteTurn turn(db);
    QSqlQuery query = RecordStatements::prepared(db,
                                                 QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(m_tableName, keyColumn()));
    query.bindValue(0, key);
    const bool ok = query.exec();
    debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
    query.finish();
    return ok;
}

QSqlQuery RecordTable::selectAllQuery(QSqlDatabase db) const
{
    QSqlQuery query(RecordConnection::resolve(db));
    // Reads go to the view, which may carry view-only columns, ordered by the key column.
    query.prepare(QStringLiteral("SELECT * FROM %1 ORDER BY %2").arg(m_viewName, keyColumn()));
    return query;
}

QSqlQuery RecordTable::selectByFieldQuery(int field, const QVariant &value, QSqlDatabase db) const
{
    QSqlQuery query(RecordConnection::resolve(db));
    query.prepare(QStringLiteral("SELECT * FROM %1 WHERE %2=?").arg(m_viewName, columnName(field)));
    query.addBindValue(value);
    return query;
}

QSqlRecord RecordTable::selectRecordById(const QVariant &key, QSqlDatabase db) const
{
    // The lowest field number is the key; only the first matching row is returned.
    QSqlQuery query = selectByFieldQuery(m_fieldInfos.firstKey(), key, db);
    if (!query.exec()) {
        // Told apart from "no such row" by the thread's failure count.
        debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
        return QSqlRecord();
    }
    if (query.next())
        return query.record();
    return QSqlRecord();
}
