#pragma once

#include "fieldinfo.h"

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QStringList>

#include <functional>

// Everything a record type knows about its storage: the field table, the sets derived
// from it and the table and view names. Built once per type and read-only afterwards.
class RecordTable
{
public:
    enum FieldFlag {
        Plain = 0,
        Key = 1,        // primary key and key flag
        ViewOnly = 2,   // a column of the view only
        Transient = 4,  // no column anywhere
    };

    RecordTable(const QString &typeName, const QString &tableName, const QString &viewName);

    // Adds the next field; the property name defaults to the column name.
    RecordTable &field(int number, const QString &columnName, const QString &sqlType,
                       const QVariant &defaultValue = QVariant(), int flags = Plain,
                       const QString &propertyName = QString());

    QString typeName() const { return m_typeName; }
    QString tableName() const { return m_tableName; }
    QString viewName() const { return m_viewName; }
    int lastField() const;
    QString keyColumn() const;
    QString columnName(int field) const;

    const FieldInfoMap &fieldInfos() const { return m_fieldInfos; }
    const FieldInfoMap &persistedFieldInfos() const { return m_persisted; }
    const QStringList &persistedColumnNames() const { return m_persistedColumns; }
    const FieldInfoMap &selectableFieldInfos() const { return m_selectable; }
    const QStringList &selectableColumnNames() const { return m_selectableColumns; }

    // "INSERT INTO table (persisted columns) VALUES(?,...)", bound in field order, executed
    // and logged under the given context when it fails.
    bool insert(QSqlDatabase db, const std::function<QVariant(int)> &valueForSaving, const QString &context) const;
    bool deleteByKey(QSqlDatabase db, const QVariant &key) const;
    QSqlQuery selectAllQuery(QSqlDatabase db) const;
    QSqlQuery selectByFieldQuery(int field, const QVariant &value, QSqlDatabase db) const;
    QSqlRecord selectRecordById(const QVariant &key, QSqlDatabase db) const;

private:
    QString m_typeName;
    QString m_tableName;
    QString m_viewName;
    FieldInfoMap m_fieldInfos;
    FieldInfoMap m_persisted;
    QStringList m_persistedColumns;
    FieldInfoMap m_selectable;
    QStringList m_selectableColumns;
};
