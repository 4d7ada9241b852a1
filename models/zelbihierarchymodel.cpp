/*
 * Filters and orders the project's zelbis into one chosen zelbi's subtree, down to two levels
 * below it. rebuild() computes the key list and the depth map, and stores the keys as the manual
 * order that both filterAcceptsRow and lessThan consult. Row inserts, removals and resets, and
 * hasChildren changes, restart a delayed trigger that rebuilds after RebuildDelayMs. setZelbiId
 * rebuilds at once.
 */
#include "zelbihierarchymodel.h"

#include "bzxfile.h"
#include "delayedsignaltrigger.h"

const int ZelbiHierarchyModel::LevelRole = Qt::UserRole + 100;
const int ZelbiHierarchyModel::RebuildDelayMs = 500;

ZelbiHierarchyModel::ZelbiHierarchyModel(QObject *parent)
    : BaseProxyModelWithManualSortOrder(qobject_cast<ZelbiModel *>(BZXFile::instance()->getZelbiModel()), parent),
      m_trigger(new DelayedSignalTrigger(RebuildDelayMs, this))
{
    // Sorting must be active for lessThan to place rows by the manual order.
    sort(0, Qt::AscendingOrder);
    connect(this, &QAbstractItemModel::rowsInserted, m_trigger, &DelayedSignalTrigger::restart);
    connect(this, &QAbstractItemModel::rowsRemoved, m_trigger, &DelayedSignalTrigger::restart);
    connect(this, &QAbstractItemModel::modelReset, m_trigger, &DelayedSignalTrigger::restart);
    connect(this, &QAbstractItemModel::dataChanged, this, &ZelbiHierarchyModel::onDataChanged);
    // A zelbi added under a shown one does not pass the filter until the rebuild lists
    // it, so the proxy's own insertions never announce it.
    if (ZelbiModel *zelbis = typedSourceModel())
        connect(zelbis, &QAbstractItemModel::rowsInserted, m_trigger, &DelayedSignalTrigger::restart);
    connect(m_trigger, &QTimer::timeout, this, &ZelbiHierarchyModel::rebuild);
}

void ZelbiHierarchyModel::setZelbiId(int id)
{
    if (id == m_zelbiId)
        return;
    m_zelbiId = id;
    emit zelbiIdChanged();
    // Rebuilds directly rather than through the trigger, so the rows follow a new id without the
    // delay.
    rebuild();
}

QVariant ZelbiHierarchyModel::data(const QModelIndex &index, int role) const
{
    if (role == LevelRole)
        return index.isValid() ? m_levels.value(keyAt(index), 0) : QVariant();
    return BaseProxyModelWithManualSortOrder::data(index, role);
}

QHash<int, QByteArray> ZelbiHierarchyModel::roleNames() const
{
    QHash<int, QByteArray> names = sourceModel() ? sourceModel()->roleNames() : QHash<int, QByteArray>();
    names.insert(LevelRole, QByteArrayLiteral("level"));
    return names;
}

bool ZelbiHierarchyModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    Q_UNUSED(sourceParent)
    return manualPosition(keyAtSourceRow(sourceRow)) >= 0;
}

bool ZelbiHierarchyModel::lessThan(const QModelIndex &left, const QModelIndex &right) const
{
    return lessThanByManualOrder(left, right);
}

void ZelbiHierarchyModel::onDataChanged(const QModelIndex &, const QModelIndex &, const QVector<int> &roles)
{
    // Only hasChildren changes reshape the tree, so other field edits leave the trigger alone.
    if (roles.contains(ZelbiModel::HasChildrenRole))
        m_trigger->restart();
}

void ZelbiHierarchyModel::rebuild()
{
    ZelbiModel *zelbis = typedSourceModel();
    QList<int> keys;
    QHash<int, int> levels;
    // The default id of -1, or any id absent from the source, gives an empty key list that hides
    // every row.
    const bool found = zelbis && zelbis->indexOfKey(m_zelbiId) >= 0;
    if (found) {
        // A key already listed is skipped, so a zelbi that names itself or an ancestor
        // as parent cannot repeat rows.
        const auto add = [&keys, &levels](int key, int level) {
            if (keys.contains(key))
                return false;
            keys.append(key);
            levels.insert(key, level);
            return true;
        };
        add(m_zelbiId, 0);
        // Example: chosen 5, with children 7 and 9, where 7 has child 11, gives keys [5, 7, 11, 9]
        // with levels 0, 1, 2, 1.
        for (const Zelbi &child : zelbis->childrenOf(m_zelbiId)) {
            // A child that is already listed is not expanded again, so a cycle is not walked
            // twice.
            if (!add(child.zelbiId(), 1))
                continue;
            for (const Zelbi &grandchild : zelbis->childrenOf(child.zelbiId()))
                add(grandchild.zelbiId(), 2);
        }
    }
    // Compared before storing, because setManualSortOrder replaces the old order.
    const bool sameKeys = keys == manualSortOrder();
    const bool sameLevels = levels == m_levels;
    m_levels = levels;
    setManualSortOrder(keys);
    // Re-runs filterAcceptsRow against the new key list.
    invalidateFilter();
    // A missing zelbi forces the re-sort and the signal even when the empty list is unchanged.
    if (!sameKeys || !found) {
        // Rows that stay keep their places on a re-filter; a changed order moves them.
        sortColumnZero(Qt::AscendingOrder);
        emit zelbiIdsChanged();
    }
    // Skipped on an empty proxy, where index(0, 0) would be invalid.
    if (!sameLevels && rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, 0), {LevelRole});
}
