#pragma once

#include "baseproxymodelwithmanualsortorder.h"
#include "zelbimodel.h"

#include <QHash>

class DelayedSignalTrigger;

// A chosen zelbi, its children and its grandchildren in depth-first order, each with its
// depth. The key list is kept in the inherited manual order, which decides both which
// rows pass and where they stand. Structural changes are debounced, since a zelbi batch
// raises many row and hasChildren notifications.
class ZelbiHierarchyModel : public BaseProxyModelWithManualSortOrder<ZelbiModel, Zelbi>
{
    Q_OBJECT
    Q_PROPERTY(int zelbiId READ zelbiId WRITE setZelbiId NOTIFY zelbiIdChanged)
    Q_PROPERTY(QList<int> zelbiIds READ zelbiIds NOTIFY zelbiIdsChanged)

public:
    static const int LevelRole;
    static const int RebuildDelayMs;

    explicit ZelbiHierarchyModel(QObject *parent = nullptr);

    int zelbiId() const { return m_zelbiId; }
    void setZelbiId(int id);
    // The keys of the rows, in the order the proxy shows them.
    QList<int> zelbiIds() const { return currentSortOrder(); }

    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

signals:
    void zelbiIdChanged();
    void zelbiIdsChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;
    bool lessThan(const QModelIndex &left, const QModelIndex &right) const override;

private:
    void rebuild();
    void onDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight, const QVector<int> &roles);

    int m_zelbiId = -1;
    QHash<int, int> m_levels;
    DelayedSignalTrigger *m_trigger;
};
