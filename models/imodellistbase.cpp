#include "imodellistbase.h"

#include "bzxfile.h"
#include "modelthread.h"
#include "projectconnections.h"
#include "rowvariantmap.h"

#include <QThread>
#include <QThreadPool>

IModelListBase::IModelListBase(QObject *parent) : QAbstractListModel(parent)
{
    BZXFile *store = BZXFile::instance();
    connect(store, &BZXFile::fileOpened, this, &IModelListBase::onFileOpenedInternal);
    connect(store, &BZXFile::fileClosed, this, &IModelListBase::onFileClosedInternal);
    connect(this, &QAbstractItemModel::dataChanged, this, &IModelListBase::modelUpdated);
    connect(this, &QAbstractItemModel::modelReset, this, &IModelListBase::modelUpdated);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &IModelListBase::modelUpdated);
    connect(this, &QAbstractItemModel::rowsInserted, this, &IModelListBase::modelUpdated);
}

IModelListBase::~IModelListBase()
{
    waitForTrackedTasks();
}

QVariantMap IModelListBase::get(int index) const
{
    return rowVariantMap(this, index);
}

QVariant IModelListBase::get(int index, const QByteArray &roleName) const
{
    const int role = roleNames().key(roleName, -1);
    if (role < 0 || index < 0 || index >= rowCount())
        return QVariant();
    return data(this->index(index, 0), role);
}

bool IModelListBase::isInitialDataSet() const
{
    return m_initialDataSet.loadAcquire() != 0;
}

bool IModelListBase::holdsOpenProjectRows() const
{
    return BZXFile::instance()->isOpened() && m_loadedGeneration.loadAcquire() == currentGeneration();
}

bool IModelListBase::canFetch() const
{
    return true;
}

void IModelListBase::fetchAsync()
{
    if (!canFetch())
        return;
    QThreadPool *pool = threadPool();
    if (!pool)
        return;
    startTracked(pool, [this] { runFetch(); });
}

void IModelListBase::resetInitialDataSet()
{
    m_initialDataSet.storeRelease(0);
}

void IModelListBase::onFileClosed() {}

void IModelListBase::onFileOpened() {}

void IModelListBase::fetchAndEmit()
{
    // Raised on the model's thread, and only while the project the rows came from is open.
    const quint64 generation = currentGeneration();
    const quint64 since = loadStarted();
    const QVariant data = fetchData();
    deliverIfCurrent(generation, [this, data, since] {
        setLoadedData(data, since);
        emit asyncDataFetched(data);
    });
}

void IModelListBase::reloadNow()
{
    if (!canFetch() || !BZXFile::instance()->connections()->isOpen())
        return;
    const quint64 generation = currentGeneration();
    const quint64 since = loadStarted();
    const QVariant data = fetchData();
    runOnModelThread([this, generation, &data, since] {
        if (generation != currentGeneration() || !BZXFile::instance()->isOpened())
            return;
        setLoadedData(data, since);
        emit asyncDataFetched(data);
    });
}

void IModelListBase::runFetch()
{
    fetchAndEmit();
}

QThreadPool *IModelListBase::threadPool() const
{
    return BZXFile::instance()->threadPool();
}

void IModelListBase::onFileClosedInternal()
{
    onFileClosed();
    resetInitialDataSet();
}

void IModelListBase::onFileOpenedInternal()
{
    // The opening task announces the project from its own thread: by the time the news
    // arrives here the project may have been closed again, and there is nothing to read.
    if (!BZXFile::instance()->connections()->isOpen())
        return;
    onFileOpened();
}

void IModelListBase::onAsyncDataFetched(const QVariant &data)
{
    setDataFromVariant(data);
}

void IModelListBase::markInitialDataSet()
{
    if (m_initialDataSet.testAndSetOrdered(0, 1))
        emit initialDataSet();
}

void IModelListBase::markLoadedWhileOpen()
{
    if (!BZXFile::instance()->isOpened())
        return;
    m_loadedGeneration.storeRelease(currentGeneration());
    markInitialDataSet();
    emit openProjectRowsLoaded();
}

void IModelListBase::runOnModelThread(const std::function<void()> &work)
{
    ModelThread::patch(this, work);
}

void IModelListBase::startTracked(QThreadPool *pool, const std::function<void()> &work)
{
    m_tracked.ref();
    pool->start([this, work] {
        // A load that comes to run after its project closed has no connection to read
        // from, and its rows would be dropped on delivery anyway. A close waits for the
        // loads that have started, so the project stays open while this one runs.
        if (BZXFile::instance()->connections()->isOpen())
            work();
        m_tracked.deref();
    });
}

quint64 IModelListBase::currentGeneration()
{
    return BZXFile::instance()->connections()->generation();
}

void IModelListBase::deliverIfCurrent(quint64 generation, const std::function<void()> &deliver)
{
    QMetaObject::invokeMethod(
            this,
            [generation, deliver] {
                // A load that began after its project's close read no project: its empty
                // rows would count as the first data of none, and the next project's
                // first rows would go unannounced.
                if (generation == currentGeneration() && BZXFile::instance()->isOpened())
                    deliver();
            },
            Qt::QueuedConnection);
}

void IModelListBase::waitForTrackedTasks()
{
    while (m_tracked.loadAcquire() != 0)
        QThread::msleep(1);
}
