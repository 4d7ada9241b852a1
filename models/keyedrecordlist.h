#pragma once

#include <QHash>
#include <QList>

// The rows of a record list model with the row of each key kept in a hash, so that a
// look-up by key does not scan the list: an import of tens of thousands of records looks
// each one up as it arrives. Every change that could move rows or alter keys drops the
// hash; the next look-up builds it again. Appending, the common change, keeps it.
//
// With a key on several rows (which no project file should hold) the last row wins, as a
// scan from the end would find it.
template <class T, class K>
class KeyedRecordList
{
public:
    using const_iterator = typename QList<T>::const_iterator;
    using iterator = typename QList<T>::iterator;

    KeyedRecordList &operator=(const QList<T> &records)
    {
        m_records = records;
        invalidate();
        return *this;
    }
    operator QList<T>() const { return m_records; }

    int size() const { return m_records.size(); }
    bool isEmpty() const { return m_records.isEmpty(); }
    const T &at(int row) const { return m_records.at(row); }
    const T &operator[](int row) const { return m_records.at(row); }
    // Writable access may change a key: the hash goes.
    T &operator[](int row)
    {
        invalidate();
        return m_records[row];
    }
    const_iterator begin() const { return m_records.cbegin(); }
    const_iterator end() const { return m_records.cend(); }
    iterator begin()
    {
        invalidate();
        return m_records.begin();
    }
    iterator end() { return m_records.end(); }

    void append(const T &record)
    {
        m_records.append(record);
        if (m_indexed)
            m_rows.insert(record.id(), m_records.size() - 1);
    }
    // The record at row replaced; the hash stays while the key does.
    void replace(int row, const T &record)
    {
        const bool sameKey = m_records.at(row).id() == record.id();
        m_records[row] = record;
        if (!sameKey)
            invalidate();
    }
    void insert(int row, const T &record)
    {
        if (row >= m_records.size()) {
            append(record);
            return;
        }
        m_records.insert(row, record);
        invalidate();
    }
    void removeAt(int row)
    {
        m_records.removeAt(row);
        invalidate();
    }
    void move(int from, int to)
    {
        m_records.move(from, to);
        invalidate();
    }
    void clear()
    {
        m_records.clear();
        invalidate();
    }

    // The row holding the key, or -1.
    int indexOf(const K &key) const
    {
        if (!m_indexed) {
            m_rows.clear();
            m_rows.reserve(m_records.size());
            for (int row = 0; row < m_records.size(); ++row)
                m_rows.insert(m_records.at(row).id(), row);
            m_indexed = true;
        }
        return m_rows.value(key, -1);
    }

private:
    void invalidate()
    {
        m_indexed = false;
        m_rows.clear();
    }

    QList<T> m_records;
    mutable QHash<K, int> m_rows;
    mutable bool m_indexed = false;
};
