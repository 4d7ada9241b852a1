#pragma once

#include "recordtable.h"

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>

// A real SQLite file in a temporary folder, with its own connection, for tests.
class TestDatabase
{
public:
    TestDatabase();
    ~TestDatabase();
    TestDatabase(const TestDatabase &) = delete;
    TestDatabase &operator=(const TestDatabase &) = delete;

    QSqlDatabase db() const;
    QString path() const { return m_path; }

    // Runs statements separated by ";\n"; fails the current test on the first error.
    bool exec(const QString &sql);
    // CREATE TABLE from a record type's persisted fields, key first.
    bool createTable(const RecordTable &table);
    // The first column of every row of a SELECT.
    QVariantList column(const QString &select);
    // The rows of a SELECT as column -> value maps.
    QList<QVariantMap> rows(const QString &select);

private:
    QTemporaryDir m_dir;
    QString m_path;
    QString m_connectionName;
};
