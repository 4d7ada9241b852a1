#pragma once

#include "imodellist.h"
#include "sharedmodelaccess.h"
#include "source.h"

// The sources of the open project, in load order with new sources appended. Emptied when
// the project closes; a sources batch holds back reloads until its end, which reloads.
class SourceModel : public IModelList<Source, int, SourceField, SourceModelAccess>
{
    Q_OBJECT

public:
    explicit SourceModel(QObject *parent = nullptr);

    bool canFetch() const override;
    void onFileClosed() override;
    void onFileOpened() override;
    void onModelUpdated(int row, const Source &record, const QVector<int> &roles) override;

signals:
    void dataFetched(const QList<Source> &data);
    // Carries the updated record; QML handlers read it as "model".
    void modelUpdated(const Source &model);

public slots:
    void onDataFetched(const QList<Source> &data);
    void refreshAsync();
};
