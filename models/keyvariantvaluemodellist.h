#pragma once

#include "debugquery.h"
#include "recordconnection.h"

#include <QHash>
#include <QList>
#include <QMutex>
#include <QMutexLocker>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

template <class K>
class KeyVariantValueModelList;

// Told when a KeyVariantValueModelList has new data, on the thread that refreshed it.
template <class K>
class KeyVariantValueModelListCallback
{
public:
    virtual ~KeyVariantValueModelListCallback() = default;
    virtual void dataReady(KeyVariantValueModelList<K> *list) { Q_UNUSED(list) }
};

// The (key, value) rows of a two-column query. A refresh replaces the pairs at once, under
// a lock of their own, so readers on other threads never see a half-built list. Lookups
// go through an index of each key's last pair: views read a value per row.
template <class K>
class KeyVariantValueModelList
{
public:
    using Pair = QPair<K, QVariant>;

    KeyVariantValueModelList(KeyVariantValueModelListCallback<K> *callback, const QString &keyColumn,
                             const QString &valueColumn)
        : m_callback(callback),
          m_keyColumn(keyColumn.isEmpty() ? QStringLiteral("_key") : keyColumn),
          m_valueColumn(valueColumn.isEmpty() ? QStringLiteral("_value") : valueColumn)
    {
    }

    QString keyColumn() const { return m_keyColumn; }
    QString valueColumn() const { return m_valueColumn; }

    QString sql() const
    {
        QMutexLocker locker(&m_mutex);
        return m_sql;
    }
    void setSql(const QString &sql)
    {
        QMutexLocker locker(&m_mutex);
        m_sql = sql;
    }

    // Runs the query on the calling thread's project connection; rows whose key does not
    // convert are skipped, and a failing query leaves the list empty.
    void refresh()
    {
        QList<Pair> pairs;
        const QSqlDatabase db = RecordConnection::resolve(QSqlDatabase());
        QSqlQuery query(db);
        if (!db.isOpen()) {
            // No project: nothing to count, and nothing worth a warning.
        } else if (query.prepare(sql()) && query.exec()) {
            while (query.next()) {
                const QSqlRecord row = query.record();
                K key;
                if (convertKey(row.value(m_keyColumn), &key))
                    pairs.append(Pair(key, row.value(m_valueColumn)));
            }
        } else {
            debugQuery(query, QString::fromUtf8(Q_FUNC_INFO), __LINE__);
        }
        {
            QMutexLocker locker(&m_mutex);
            m_pairs = pairs;
            rebuildIndexLocked();
        }
        if (m_callback)
            m_callback->dataReady(this);
    }

    // Sets the value of one key without running the query (its last pair, or a new one);
    // an invalid value removes the key's pairs, as a refresh would list no row for it.
    void setValue(const K &key, const QVariant &value)
    {
        QMutexLocker locker(&m_mutex);
        const int i = indexOfLocked(key);
        if (!value.isValid()) {
            if (i < 0)
                return;
            for (int row = m_pairs.size() - 1; row >= 0; --row) {
                if (m_pairs.at(row).first == key)
                    m_pairs.removeAt(row);
            }
            rebuildIndexLocked();
        } else if (i >= 0) {
            m_pairs[i].second = value;
        } else {
            m_index.insert(key, m_pairs.size());
            m_pairs.append(Pair(key, value));
        }
    }

    // The value stored for the key, searching from the last pair; defaultValue when absent.
    QVariant value(const K &key, const QVariant &defaultValue) const
    {
        QMutexLocker locker(&m_mutex);
        const int i = indexOfLocked(key);
        return i < 0 ? defaultValue : m_pairs.at(i).second;
    }

    int indexOf(const K &key) const
    {
        QMutexLocker locker(&m_mutex);
        return indexOfLocked(key);
    }

    // Forgets every value, so nothing of a closed project is read back.
    void clear()
    {
        QMutexLocker locker(&m_mutex);
        m_pairs.clear();
        m_index.clear();
    }

    QList<Pair> pairs() const
    {
        QMutexLocker locker(&m_mutex);
        return m_pairs;
    }

private:
    int indexOfLocked(const K &key) const { return m_index.value(key, -1); }

    // Later pairs of a key overwrite earlier ones: the last pair answers for the key.
    void rebuildIndexLocked()
    {
        m_index.clear();
        m_index.reserve(m_pairs.size());
        for (int i = 0; i < m_pairs.size(); ++i)
            m_index.insert(m_pairs.at(i).first, i);
    }

    static bool convertKey(const QVariant &value, K *key)
    {
        if (!value.isValid() || value.isNull() || !value.canConvert<K>())
            return false;
        QVariant converted = value;
        if (!converted.convert(qMetaTypeId<K>()))
            return false;
        *key = converted.value<K>();
        return true;
    }

    KeyVariantValueModelListCallback<K> *m_callback;
    QString m_keyColumn;
    QString m_valueColumn;
    QString m_sql;
    QList<Pair> m_pairs;
    QHash<K, int> m_index;
    mutable QMutex m_mutex;
};
