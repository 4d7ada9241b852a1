#pragma once

#include "fieldextractorlog.h"

#include <QByteArray>
#include <QColor>
#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

// Reads one column of a result row as T. A missing column or a value that cannot be
// converted yields defaultValue, clears *ok and logs through "fieldExtractor"; a present
// value that converts to nothing useful (NULL, text that is no number) yields T's empty
// value and still counts as read.
template <typename T>
T readSqlField(const QString &column, const QSqlRecord &row, const T &defaultValue, const QString &queryId,
               bool *ok = nullptr)
{
    if (row.indexOf(column) < 0) {
        if (ok)
            *ok = false;
        qCDebug(lcFieldExtractor) << "Query" << qUtf8Printable(queryId) << "did not have the following field:"
                                  << column;
        return defaultValue;
    }
    const QVariant value = row.value(column);
    if (value.canConvert<T>()) {
        if (ok)
            *ok = true;
        if (value.isNull())
            return T();
        return value.value<T>();
    }
    if (ok)
        *ok = false;
    qCDebug(lcFieldExtractor) << "Cannot convert field" << column << "to requested type; quey id:"
                              << qUtf8Printable(queryId);
    return defaultValue;
}

// Timestamps are stored as whole seconds since the epoch and read back as local time.
template <>
inline QDateTime readSqlField<QDateTime>(const QString &column, const QSqlRecord &row, const QDateTime &,
                                         const QString &queryId, bool *ok)
{
    const qint64 seconds = readSqlField<qint64>(column, row, 0, queryId, ok);
    return QDateTime::fromMSecsSinceEpoch(seconds * 1000);
}

// Only checks presence; the value is returned as the driver gave it.
template <>
inline QVariant readSqlField<QVariant>(const QString &column, const QSqlRecord &row, const QVariant &defaultValue,
                                       const QString &queryId, bool *ok)
{
    if (row.indexOf(column) < 0) {
        if (ok)
            *ok = false;
        qCDebug(lcFieldExtractor) << "Cannot get field " << column << " value as QVariant; query id:"
                                  << qUtf8Printable(queryId);
        return defaultValue;
    }
    return row.value(column);
}

// Reads every column of one row with one shared outcome: true only when every read succeeded.
class RowReader
{
public:
    RowReader(const QSqlRecord &row, const QString &queryId) : m_row(row), m_queryId(queryId) {}

    template <typename T>
    T read(const QString &column, const T &defaultValue)
    {
        // Starts true: the QVariant reader only ever clears the flag, so a present
        // column must not count as unread.
        bool ok = true;
        T value = readSqlField<T>(column, m_row, defaultValue, m_queryId, &ok);
        m_allRead = m_allRead && ok;
        return value;
    }

    bool allRead() const { return m_allRead; }
    const QSqlRecord &row() const { return m_row; }
    const QString &queryId() const { return m_queryId; }

private:
    const QSqlRecord &m_row;
    const QString &m_queryId;
    bool m_allRead = true;
};
