/*
 * Declares the link model over IModelList keyed by int, overriding its file-open and record-change
 * hooks. Its queries scan every link on each call, and the signal names the group whose link count
 * may have changed.
 */
#pragma once

#include "imodellist.h"
#include "sharedmodelaccess.h"
#include "zelbigroup.h"

// The links between zelbis and groups, queried by key rather than shown.
class ZelbiGroupModel : public IModelList<ZelbiGroup, int, ZelbiGroupField, ZelbiGroupModelAccess>
{
    Q_OBJECT

public:
    explicit ZelbiGroupModel(QObject *parent = nullptr);

    void onFileOpened() override;
    void onModelAdded(int row, const ZelbiGroup &record) override;
    void onModelDeleted(int row, const ZelbiGroup &record) override;
    void onModelRemoved(int row, const ZelbiGroup &record) override;

    QList<int> groupIdsOfZelbi(int zelbiId) const override;
    ZelbiGroup findLink(int zelbiId, int groupId) const;
    QList<ZelbiGroup> linksOfGroup(int groupId) const override;
    QList<ZelbiGroup> linksOfZelbi(const Zelbi &zelbi) const override;
    int zelbiCountOfGroup(int groupId) const;

signals:
    void shouldUpdateAssociatedZelbisCount(int groupId);
};
