#pragma once

#include "imodel.h"
#include "imodellistbase.h"
#include "keyedrecordlist.h"
#include "recordlistaccess.h"
#include "recordrolenames.h"

#include <QHash>
#include <QJsonArray>
#include <QList>
#include <QMutexLocker>
#include <QRecursiveMutex>
#include <QSqlDatabase>
#include <QUuid>
#include <QVector>

#include <algorithm>

// A list model over records T (key K, field enumeration F): one role per field, the whole
// list replaced with the fewest row notifications, and single rows patched after each
// save or delete, so the list is never reloaded after an edit. Access is the interface
// through which the project store reaches the model.
//
// Reads take the model's recursive mutex and work on copies. Changes of the rows happen
// on the model's thread only, with the mutex held just while the list itself is written,
// so notifications go out with no lock held and a worker holding the mutex never waits
// for a thread that is emitting.
template <class T, class K, class F, class Access = RecordListAccess<T>>
class IModelList : public IModelListBase, public Access
{
public:
    explicit IModelList(QObject *parent = nullptr) : IModelListBase(parent) {}
    ~IModelList() override { waitForTrackedTasks(); }

    QAbstractItemModel *itemModel() override { return this; }
    QRecursiveMutex *listMutex() const override { return &m_mutex; }

    int indexOfKey(const K &key) const override
    {
        QMutexLocker locker(&m_mutex);
        return m_list.indexOf(key);
    }

    T at(int row) const override
    {
        QMutexLocker locker(&m_mutex);
        if (row < 0 || row >= m_list.size())
            return T(); // built in place, so it keeps the empty record's invalid flag
        return m_list.at(row);
    }

    // Copies rather than references: a reference into the list would not survive a change
    // made on the model's thread once the mutex is released.
    T itemAt(int row) const { return at(row); }

    T itemById(const K &key) const
    {
        QMutexLocker locker(&m_mutex);
        return at(indexOfKey(key));
    }

    QList<T> records() const override
    {
        QMutexLocker locker(&m_mutex);
        return m_list;
    }

    void addOrUpdateModel(const T &record) override
    {
        if (!record.isValid())
            return;
        runOnModelThread([this, &record] { addOrUpdateOnModelThread(record); });
    }

    void addModel(const T &record)
    {
        runOnModelThread([this, &record] { addOnModelThread(record); });
    }

    // The project file's row is deleted on the calling thread, inside whatever transaction
    // that thread's connection has open; only the row of the list moves to the model's thread.
    bool deleteModel(const K &key) override
    {
        // One lock over the look-up and the copy: a list replaced in between (a reload
        // delivered during an edit's wait) would hand over another key's record at that row.
        QMutexLocker locker(&m_mutex);
        const int row = indexOfKey(key);
        if (row < 0)
            return false;
        const T record = at(row);
        // The file write and the model thread's patch run without the lock.
        locker.unlock();
        const bool deleted = record.doDeleteModel(QSqlDatabase());
        if (deleted)
            runOnModelThread([this, &key] { removeOnModelThread(key); });
        emit modelDeleted();
        return deleted;
    }

    void setList(const QList<T> &records) override
    {
        runOnModelThread([this, &records] { setListOnModelThread(records); });
    }

    quint64 beginLoad() override
    {
        QMutexLocker locker(&m_mutex);
        // A load of a project closed since then never delivers, so its count would stay.
        const quint64 generation = currentGeneration();
        if (m_loadGeneration != generation) {
            m_loadGeneration = generation;
            m_loadsRunning = 0;
            dropPatchesOfOtherGenerations(generation);
        }
        ++m_loadsRunning;
        // A serial of its own orders the load among the row changes and among the other
        // loads: a change counted after it is one its read may have missed.
        return ++m_patchSerial;
    }

    void setLoadedList(const QList<T> &records, quint64 since) override
    {
        runOnModelThread([this, &records, since] {
            QList<T> list = records;
            {
                QMutexLocker locker(&m_mutex);
                // Rows arrive in the order their loads end, not the one they began in: a
                // load begun after this one has already brought rows read no earlier than
                // this one's, and a batch's writes, which patch no row, reach the list only
                // through such a later load (see reloadNow).
                const bool superseded = since < m_newestLoadDelivered;
                m_newestLoadDelivered = qMax(m_newestLoadDelivered, since);
                // Until the first rows arrive every change is kept and applied: one made just
                // before this load began may be committed only after the load's read.
                const bool firstRows = !isInitialDataSet();
                for (const Patch &patch : qAsConst(m_patchesDuringLoads)) {
                    if (!superseded && (patch.serial > since || firstRows))
                        applyPatch(list, patch);
                }
                if (m_loadsRunning > 0 && --m_loadsRunning == 0)
                    m_patchesDuringLoads.clear();
                if (superseded)
                    return;
            }
            setList(list);
            // A load that found no rows has loaded all the same: an empty project's lists
            // are its first data, and what waits for them (the coding figures) must not wait
            // until the project is opened again.
            markLoadedWhileOpen();
        });
    }

    QVariantList toVariantList() const override
    {
        QVariantList list;
        for (const T &record : records())
            list.append(record.toVariantMap());
        return list;
    }

    // Kept by key beside the list rather than in the records: the list hands out shared
    // copies, and a later write makes it copy its records, which never carries an identifier.
    QUuid exchangeGuid(const K &key) override
    {
        QMutexLocker locker(&m_mutex);
        if (indexOfKey(key) < 0)
            return QUuid();
        const quint64 generation = currentGeneration();
        if (m_exchangeGuidGeneration != generation) {
            m_exchangeGuids.clear();
            m_exchangeGuidGeneration = generation;
        }
        QUuid &guid = m_exchangeGuids[key];
        if (guid.isNull())
            guid = QUuid::createUuid();
        return guid;
    }

    virtual QJsonArray toJson() const
    {
        QJsonArray array;
        for (const T &record : records())
            array.append(record.toJson());
        return array;
    }

    virtual int insertPosition(const T &record) const
    {
        Q_UNUSED(record)
        return rowCount();
    }

    virtual void onModelDeleted(int row, const T &record) { Q_UNUSED(row) Q_UNUSED(record) }
    virtual void onModelRemoved(int row, const T &record) { Q_UNUSED(row) Q_UNUSED(record) }
    virtual void onModelsChanged() {}
    virtual void onModelAdded(int row, const T &record) { Q_UNUSED(row) Q_UNUSED(record) }
    virtual void onModelUpdated(int row, const T &record, const QVector<int> &roles)
    {
        Q_UNUSED(row) Q_UNUSED(record) Q_UNUSED(roles)
    }

    QVector<int> changedRoles(const T &oldRecord, const T &newRecord) const
    {
        QVector<int> roles;
        const auto &fields = T::fieldInfos();
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            if (oldRecord.fieldValue(it.key(), false) != newRecord.fieldValue(it.key(), false))
                roles.append(it.key());
        }
        return roles;
    }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        if (parent.isValid())
            return 0;
        QMutexLocker locker(&m_mutex);
        return m_list.size();
    }

    QVariant data(const QModelIndex &index, int role) const override
    {
        return recordData(index, role);
    }

    QHash<int, QByteArray> roleNames() const override { return recordRoleNames<T>(); }

    QVariant fetchData() override { return QVariant::fromValue(T::findAll(QSqlDatabase())); }

    void setDataFromVariant(const QVariant &data) override
    {
        setList(data.canConvert<QList<T>>() ? data.value<QList<T>>() : QList<T>());
    }

    quint64 loadStarted() override { return beginLoad(); }

    void setLoadedData(const QVariant &data, quint64 since) override
    {
        setLoadedList(data.canConvert<QList<T>>() ? data.value<QList<T>>() : QList<T>(), since);
    }

protected:
    // The field roles of the record at the index's row; invalid outside the list.
    QVariant recordData(const QModelIndex &index, int role) const
    {
        if (!index.isValid() || index.column() != 0 || !T::fieldInfos().contains(role))
            return QVariant();
        QMutexLocker locker(&m_mutex);
        if (index.row() >= m_list.size())
            return QVariant();
        return m_list.at(index.row()).fieldValue(role, false);
    }

    // A copy of the record at the index's row, or the empty record.
    T recordAt(const QModelIndex &index) const
    {
        return at(index.isValid() ? index.row() : -1);
    }

    void emitDataChangedForAllRows(const QVector<int> &roles)
    {
        const int rows = rowCount();
        if (rows > 0)
            emit dataChanged(index(0, 0), index(rows - 1, 0), roles);
    }

    mutable QRecursiveMutex m_mutex;
    KeyedRecordList<T, K> m_list;

private:
    // A row change made while a load may be running; removed marks a deleted key.
    struct Patch
    {
        quint64 serial;
        quint64 generation;
        K key;
        T record;
        bool removed;
    };

    // The identifiers of the project generation they were made for.
    QHash<K, QUuid> m_exchangeGuids;
    quint64 m_exchangeGuidGeneration = 0;
    // Guarded by m_mutex: every row change counts up the serial, and is kept while a load runs.
    quint64 m_patchSerial = 0;
    // The serial of the latest-begun load whose rows have been put in the list.
    quint64 m_newestLoadDelivered = 0;
    int m_loadsRunning = 0;
    quint64 m_loadGeneration = 0;
    QList<Patch> m_patchesDuringLoads;

    // Called with m_mutex held, right after the row change. Changes made before a project's
    // first rows have arrived are kept as well: the first load may not have begun yet.
    void notePatch(const K &key, const T &record, bool removed)
    {
        ++m_patchSerial;
        if (m_loadsRunning > 0 || !isInitialDataSet())
            m_patchesDuringLoads.append(Patch{m_patchSerial, currentGeneration(), key, record, removed});
    }

    void dropPatchesOfOtherGenerations(quint64 generation)
    {
        m_patchesDuringLoads.erase(std::remove_if(m_patchesDuringLoads.begin(), m_patchesDuringLoads.end(),
                                                  [generation](const Patch &patch) {
                                                      return patch.generation != generation;
                                                  }),
                                   m_patchesDuringLoads.end());
    }

    static void applyPatch(QList<T> &list, const Patch &patch)
    {
        for (int row = list.size() - 1; row >= 0; --row) {
            if (list.at(row).id() != patch.key)
                continue;
            if (patch.removed)
                list.removeAt(row);
            else
                list[row] = patch.record;
            return;
        }
        if (!patch.removed)
            list.append(patch.record);
    }

    void addOrUpdateOnModelThread(const T &record)
    {
        const int row = indexOfKey(record.id());
        if (row < 0) {
            addOnModelThread(record);
            return;
        }
        QVector<int> roles;
        {
            QMutexLocker locker(&m_mutex);
            roles = changedRoles(m_list.at(row), record);
            m_list.replace(row, record);
            notePatch(record.id(), record, false);
        }
        onModelUpdated(row, record, roles);
        if (!roles.isEmpty())
            emit dataChanged(index(row, 0), index(row, 0), roles);
    }

    void addOnModelThread(const T &record)
    {
        const int row = qBound(0, insertPosition(record), rowCount());
        beginInsertRows(QModelIndex(), row, row);
        {
            QMutexLocker locker(&m_mutex);
            m_list.insert(row, record);
            notePatch(record.id(), record, false);
        }
        endInsertRows();
        onModelAdded(row, record);
        onModelsChanged();
    }

    void removeOnModelThread(const K &key)
    {
        const int row = indexOfKey(key);
        if (row < 0)
            return;
        const T record = at(row);
        beginRemoveRows(QModelIndex(), row, row);
        {
            QMutexLocker locker(&m_mutex);
            m_list.removeAt(row);
            notePatch(key, record, true);
        }
        endRemoveRows();
        onModelDeleted(row, record);
        onModelsChanged();
    }

    // Rows are matched by position: the common rows keep their delegates and only the
    // tail is inserted or removed; an empty model is reset instead.
    void setListOnModelThread(const QList<T> &records)
    {
        const int oldCount = rowCount();
        const int newCount = records.size();
        if (oldCount == 0 && newCount == 0)
            return;
        const auto store = [this, &records] {
            QMutexLocker locker(&m_mutex);
            m_list = records;
        };
        if (oldCount == 0) {
            beginResetModel();
            store();
            endResetModel();
        } else if (oldCount == newCount) {
            store();
            emit dataChanged(index(0, 0), index(newCount - 1, 0), {});
        } else if (oldCount < newCount) {
            beginInsertRows(QModelIndex(), oldCount, newCount - 1);
            store();
            endInsertRows();
            emit dataChanged(index(0, 0), index(oldCount - 1, 0), {});
        } else {
            beginRemoveRows(QModelIndex(), newCount, oldCount - 1);
            store();
            endRemoveRows();
            if (newCount > 0)
                emit dataChanged(index(0, 0), index(newCount - 1, 0), {});
        }
        markInitialDataSet();
    }
};
