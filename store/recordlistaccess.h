#pragma once

#include <QList>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QUuid>
#include <QVariantList>

class QAbstractItemModel;
class QRecursiveMutex;

// What the project store needs of a shared list model of records T. The list models
// implement it; the store reaches them only through it, so it never depends on the
// models' library. Rows change only on the thread of itemModel(): the store calls the
// changing operations there (blocking queued from a worker).
template <class T>
class RecordListAccess
{
public:
    using Record = T;
    using Key = typename T::KeyType;

    virtual ~RecordListAccess() = default;

    // The item model that QML shows; also the object whose thread owns the rows.
    virtual QAbstractItemModel *itemModel() = 0;
    // Guards the record list; recursive, so the operations below can be called while held.
    virtual QRecursiveMutex *listMutex() const = 0;

    // Row of the record with that key, scanning from the last row; -1 when absent.
    virtual int indexOfKey(const Key &key) const = 0;
    // Copy of the record at the row; the type's empty record when out of range.
    virtual T at(int row) const = 0;
    // Copy of the whole list, taken under the mutex.
    virtual QList<T> records() const = 0;
    // Inserts or replaces the row of the record's key (invalid records are ignored).
    virtual void addOrUpdateModel(const T &record) = 0;
    // Deletes the record's row from the project file and, on success, from the list.
    virtual bool deleteModel(const Key &key) = 0;
    // Replaces the list with the smallest set of row changes.
    virtual void setList(const QList<T> &records) = 0;
    // A load reads the file on one thread and hands its rows over later; a row patched in
    // between would be overwritten by the older read. beginLoad, called before the read,
    // marks the point from which patches are kept; setLoadedList replaces the list with the
    // loaded rows and applies again every patch made since that point.
    virtual quint64 beginLoad() { return 0; }
    virtual void setLoadedList(const QList<T> &records, quint64 since)
    {
        Q_UNUSED(since)
        setList(records);
    }
    virtual QVariantList toVariantList() const = 0;
    // The record's exchange identifier, by which the exports name it: made on the first
    // call, then the same for every call until the project is closed; never written to the
    // project file. Null for a key the list does not hold, and from a list that keeps none.
    virtual QUuid exchangeGuid(const Key &key)
    {
        Q_UNUSED(key)
        return QUuid();
    }
};

// A copy of the model's record with that key, or a default (invalid) record. The mutex is
// held so the row found is still that key's row when it is copied, and released before
// the caller calls the model again (a patch from a worker waits for the model's thread).
template <class Access>
typename Access::Record recordByKey(Access *model, const typename Access::Key &key)
{
    using Record = typename Access::Record;
    if (!model)
        return Record();
    QMutexLocker locker(model->listMutex());
    const int row = model->indexOfKey(key);
    return row < 0 ? Record() : model->at(row);
}
