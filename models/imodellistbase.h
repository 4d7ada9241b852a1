#pragma once

#include <QAbstractListModel>
#include <QAtomicInt>
#include <QByteArray>
#include <QVariant>
#include <QVariantMap>

#include <functional>

class QThreadPool;

// The part of every record list model that ties it to the open project: it loads its rows
// on the store's worker pool when a project opens, announces its first data once per
// opened project, and offers QML a row count and row look-ups by role name.
//
// Rows change only on the model's own thread; operations that change rows move there
// themselves when called from another thread.
class IModelListBase : public QAbstractListModel
{
    Q_OBJECT
    Q_PROPERTY(int count READ count NOTIFY modelUpdated)

public:
    explicit IModelListBase(QObject *parent = nullptr);
    ~IModelListBase() override;

    int count() const { return rowCount(); }

    // Every role of the model, keyed by role name; empty for a row out of range.
    Q_INVOKABLE QVariantMap get(int index) const;
    // Invalid for a row out of range or a name that is not one of the model's roles.
    Q_INVOKABLE QVariant get(int index, const QByteArray &roleName) const;

    virtual bool isInitialDataSet() const;
    // Whether the rows are the open project's: a load of its own has delivered them, even
    // none. Rows of a project closed before, not cleared yet, are not.
    bool holdsOpenProjectRows() const;
    virtual bool canFetch() const;
    virtual void fetchAsync();
    virtual void resetInitialDataSet();
    virtual void onFileClosed();
    virtual void onFileOpened();
    // Runs on a pool thread; must not touch the rows.
    virtual QVariant fetchData() = 0;
    virtual void fetchAndEmit();
    // Reads the rows on the calling thread's project connection and waits until they are
    // in the list. Connected directly to the end of a batch, whose writes reached the file
    // but not the model: the batch's announcement runs on the thread that ran the step,
    // right after its commit, so the next step (on the same thread) finds the rows in the
    // model, and no later step's uncommitted writes can slip into the read.
    void reloadNow();
    virtual void runFetch();
    virtual void setDataFromVariant(const QVariant &data) = 0;
    // Around a load: loadStarted runs on the worker before the read, setLoadedData on the
    // model's thread with its result, so that rows patched in between survive the load.
    virtual quint64 loadStarted() { return 0; }
    virtual void setLoadedData(const QVariant &data, quint64 since)
    {
        Q_UNUSED(since)
        setDataFromVariant(data);
    }
    virtual QThreadPool *threadPool() const;

signals:
    void initialDataSet();
    // A load of the open project's rows is in the list (see holdsOpenProjectRows).
    void openProjectRowsLoaded();
    // A load's rows, once they are in the list.
    void asyncDataFetched(const QVariant &data);
    void modelUpdated();
    void modelDeleted();

public slots:
    void onFileClosedInternal();
    void onFileOpenedInternal();
    void onAsyncDataFetched(const QVariant &data);

protected:
    // Sets the initial-data flag after a list change, announcing it the first time.
    void markInitialDataSet();
    // The same for a load's rows, even none, as long as a project is open: a load that ran
    // while none was (during a close) announces nothing.
    void markLoadedWhileOpen();
    // Runs work on the model's thread; from another thread this waits for it, so the
    // caller must not hold a model mutex (the model's thread may need it meanwhile).
    void runOnModelThread(const std::function<void()> &work);
    // Starts a read of the open project on a pool, counted so that a destructor can wait
    // for it: the work may use the model until it returns. It does not run when no project
    // is open by the time its turn comes.
    void startTracked(QThreadPool *pool, const std::function<void()> &work);
    // Called by the most derived destructor that owns tracked work.
    void waitForTrackedTasks();
    // The open project's generation, which every open and close advances.
    static quint64 currentGeneration();
    // Hands a load's result to the model's thread, where deliver runs unless the project
    // was closed or replaced since the load started: stale rows never reach the list.
    void deliverIfCurrent(quint64 generation, const std::function<void()> &deliver);

private:
    QAtomicInt m_initialDataSet = 0;
    // The generation whose rows the last load delivered.
    QAtomicInteger<quint64> m_loadedGeneration = 0;
    QAtomicInt m_tracked = 0;
};
