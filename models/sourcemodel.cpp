#include "sourcemodel.h"

#include "batchoperationmanager.h"
#include "bzxfile.h"

SourceModel::SourceModel(QObject *parent) : IModelList(parent)
{
    connect(this, &SourceModel::dataFetched, this, &SourceModel::onDataFetched);
    connect(BZXFile::instance()->operationManager(), &BatchOperationManager::sourcesBatchUpdateFinished, this,
            &SourceModel::fetchAsync);
}

bool SourceModel::canFetch() const
{
    return !BZXFile::instance()->operationManager()->sourcesBatchActive();
}

void SourceModel::onFileClosed()
{
    setList({});
}

void SourceModel::onFileOpened()
{
    refreshAsync();
}

void SourceModel::onModelUpdated(int row, const Source &record, const QVector<int> &roles)
{
    Q_UNUSED(row)
    Q_UNUSED(roles)
    emit modelUpdated(record);
}

void SourceModel::onDataFetched(const QList<Source> &data)
{
    setList(data);
}

void SourceModel::refreshAsync()
{
    if (!BZXFile::instance()->operationManager()->isIdle())
        return;
    startTracked(threadPool(), [this] {
        if (!BZXFile::instance()->operationManager()->isIdle())
            return;
        const quint64 generation = currentGeneration();
        const QList<Source> sources = Source::findAll(QSqlDatabase());
        deliverIfCurrent(generation, [this, sources] { emit dataFetched(sources); });
    });
}
