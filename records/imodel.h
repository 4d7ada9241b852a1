#pragma once

#include "debugquery.h"
#include "fieldinfo.h"
#include "recordconnection.h"
#include "recordtable.h"

#include <QDateTime>
#include <QDebug>
#include <QJsonValue>
#include <QList>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVariantMap>

// The base of every record type: a value keyed by K whose fields are numbered by the
// enumeration F (257 upward, doubling as item-model roles). The type's RecordTable is
// the one description from which its SQL, its variant map and its roles are derived.
template <typename K, typename F>
class IModel
{
public:
    using KeyType = K;
    using FieldType = F;
    static constexpr int keyField = 257;

    IModel() = default;
    // Every copy is flagged valid; assignment copies the flag.
    IModel(const IModel &other) : m_saved(other.m_saved), m_valid(true) {}
    IModel &operator=(const IModel &other)
    {
        m_saved = other.m_saved;
        m_valid = other.m_valid;
        return *this;
    }
    virtual ~IModel() = default;

    virtual bool isValid() const { return m_valid; }
    virtual K id() const = 0;
    virtual bool doSaveModel(QSqlDatabase db = QSqlDatabase());
    virtual bool doDeleteModel(QSqlDatabase db = QSqlDatabase()) const;
    virtual QVariant fieldValue(int field, bool forSaving = false) const = 0;
    virtual bool equals(const IModel &other) const;
    virtual QVariantMap toVariantMap() const;
    virtual QJsonValue toJson() const;
    // True when a save must first delete the row with this key, even for a record never saved.
    virtual bool replaceOnSave() const { return false; }

    bool isSaved() const { return m_saved; }
    bool validFlag() const { return m_valid; }

    bool operator==(const IModel &other) const { return id() == other.id(); }
    bool operator!=(const IModel &other) const { return !(*this == other); }
    bool operator<(const IModel &other) const { return id() < other.id(); }

    // Specialised by every record type in its own source file.
    static const RecordTable &table();

    static const FieldInfoMap &fieldInfos() { return table().fieldInfos(); }
    static const FieldInfoMap &persistedFieldInfos() { return table().persistedFieldInfos(); }
    static const QStringList &persistedColumnNames() { return table().persistedColumnNames(); }
    static const FieldInfoMap &selectableFieldInfos() { return table().selectableFieldInfos(); }
    static const QStringList &selectableColumnNames() { return table().selectableColumnNames(); }
    static QString columnName(int field) { return table().columnName(field); }
    static int lastField() { return table().lastField(); }
    static QString tableName() { return table().tableName(); }
    static QString viewName() { return table().viewName(); }

    static QSqlQuery selectAllQuery(QSqlDatabase db = QSqlDatabase()) { return table().selectAllQuery(db); }
    static QSqlQuery selectByFieldQuery(int field, const QVariant &value, QSqlDatabase db = QSqlDatabase())
    {
        return table().selectByFieldQuery(field, value, db);
    }
    static QSqlRecord selectRecordById(const K &key, QSqlDatabase db = QSqlDatabase())
    {
        return table().selectRecordById(QVariant::fromValue(key), db);
    }

protected:
    // For the record types whose destructors announce themselves on the plain debug output.
    void logDestruction(const char *function) const
    {
        qDebug().noquote() << QString::fromUtf8(function) + QLatin1Char(':') << static_cast<const void *>(this)
                           << "id" << id();
    }

    // Row constructors call this with the row reader's outcome.
    void setReadFromRow(bool allRead)
    {
        m_saved = true;
        m_valid = allRead;
    }

    // Every row of the view in key order, keeping those whose isValid holds.
    template <class R>
    static QList<R> findAllAs(QSqlDatabase db)
    {
        QSqlQuery query = selectAllQuery(db);
        // Read once front to back: the driver need not keep a copy of every row read so far.
        query.setForwardOnly(true);
        if (!query.exec()) {
            debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
            return {};
        }
        const QString queryId = QStringLiteral("Find All %1(s)").arg(table().typeName());
        QList<R> list;
        while (query.next())
            appendIfValid(list, R(query.record(), queryId));
        return list;
    }

    // The row with that key, or a default record (saved false) when there is none.
    template <class R>
    static R findByIdAs(const K &key, QSqlDatabase db)
    {
        const QSqlRecord row = selectRecordById(key, db);
        if (row.isEmpty())
            return R();
        R record(row, QStringLiteral("Select%1ById").arg(table().typeName()));
        IModel &base = record;
        base.m_saved = base.m_valid;
        return R(record);
    }

    // One record per row of an executed-here query, keeping those whose isValid holds.
    template <class R>
    static QList<R> listFromQueryAs(QSqlQuery &query, const QString &queryId)
    {
        if (!query.exec()) {
            debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
            return {};
        }
        QList<R> list;
        while (query.next())
            appendIfValid(list, R(query.record(), queryId));
        return list;
    }

    // Appends without passing through the copy constructor, so the row reader's verdict
    // (the valid flag) survives into the list.
    template <class R>
    static void appendIfValid(QList<R> &list, const R &record)
    {
        if (!record.isValid())
            return;
        list.append(R());
        list.last() = record;
    }

private:
    bool m_saved = false;
    bool m_valid = false;
};

template <typename K, typename F>
bool IModel<K, F>::doSaveModel(QSqlDatabase db)
{
    m_saved = table().insert(db, [this](int field) { return fieldValue(field, true); },
                             QString::fromUtf8(Q_FUNC_INFO));
    return m_saved;
}

template <typename K, typename F>
bool IModel<K, F>::doDeleteModel(QSqlDatabase db) const
{
    return table().deleteByKey(db, fieldValue(keyField, false));
}

template <typename K, typename F>
bool IModel<K, F>::equals(const IModel &other) const
{
    const FieldInfoMap &fields = persistedFieldInfos();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
        if (fieldValue(it.key(), false) != other.fieldValue(it.key(), false))
            return false;
    }
    return true;
}

template <typename K, typename F>
QVariantMap IModel<K, F>::toVariantMap() const
{
    QVariantMap map;
    const FieldInfoMap &fields = fieldInfos();
    for (auto it = fields.cbegin(); it != fields.cend(); ++it)
        map.insert(it->columnName, fieldValue(it.key(), false));
    return map;
}

template <typename K, typename F>
QJsonValue IModel<K, F>::toJson() const
{
    return QJsonValue::fromVariant(QVariant(toVariantMap()));
}

// The process-wide "nothing found" record of a type.
template <class R>
const R &emptyRecord()
{
    static const R empty;
    return empty;
}

// Seconds since the epoch, as every insert stamps its row.
inline qint64 secondsSinceEpochNow()
{
    return QDateTime::currentMSecsSinceEpoch() / 1000;
}

// A timestamp field's value: the record's own, or, bound into an INSERT, the moment of saving.
inline QVariant timestampFieldValue(const QDateTime &timestamp, bool forSaving)
{
    return forSaving ? QVariant(secondsSinceEpochNow()) : QVariant(timestamp);
}
