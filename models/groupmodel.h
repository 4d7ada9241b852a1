#pragma once

#include "group.h"
#include "imodellist.h"
#include "sharedmodelaccess.h"

class ZelbiGroupModel;

// The groups of the open project in id order, each with the number of its zelbis and the
// in-memory visibility flag of the group filter. Emptied when the project closes.
class GroupModel : public IModelList<Group, int, GroupField, GroupModelAccess>
{
    Q_OBJECT

public:
    static const int AssociatedZelbisCountRole;

    GroupModel(ZelbiGroupModel *links, QObject *parent = nullptr);

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;
    void onFileClosed() override;
    void onFileOpened() override;
    int insertPosition(const Group &record) const override;

    // Changes only the record in memory, and tells no view.
    Q_INVOKABLE void setVisible(int groupId, bool visible) override;

public slots:
    void onShouldUpdateAssociatedZelbisCount(int groupId);

private:
    ZelbiGroupModel *m_links;
};
