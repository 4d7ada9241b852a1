/*
 * Serves the project's groups as a list kept in id order, with each row also reporting a count of
 * its zelbis that the link model supplies and announces row by row. The list is emptied when the
 * project closes and fetched again when it opens.
 */
#include "groupmodel.h"

#include "zelbigroupmodel.h"

// One past the last field role, so the count never collides with a field's role.
const int GroupModel::AssociatedZelbisCountRole = Group::lastField() + 1;

GroupModel::GroupModel(ZelbiGroupModel *links, QObject *parent) : IModelList(parent), m_links(links)
{
    if (m_links)
        connect(m_links, &ZelbiGroupModel::shouldUpdateAssociatedZelbisCount, this,
                &GroupModel::onShouldUpdateAssociatedZelbisCount);
}

QVariant GroupModel::data(const QModelIndex &index, int role) const
{
    if (role != AssociatedZelbisCountRole)
        return recordData(index, role);
    if (!index.isValid() || index.row() >= rowCount())
        return QVariant();
    return m_links ? m_links->zelbiCountOfGroup(recordAt(index).groupId()) : 0;
}

QHash<int, QByteArray> GroupModel::roleNames() const
{
    static const QHash<int, QByteArray> names =
            recordRoleNamesWith<Group>({{AssociatedZelbisCountRole, QByteArrayLiteral("associatedZelbisCount")}});
    return names;
}

void GroupModel::onFileClosed()
{
    setList({});
}

void GroupModel::onFileOpened()
{
    fetchAsync();
}

// Returns the first row with a larger id: with ids 1, 3 and 7, a new 5 goes to row 2, and an equal
// id goes after its equals.
int GroupModel::insertPosition(const Group &record) const
{
    QMutexLocker locker(&m_mutex);
    for (int row = 0; row < m_list.size(); ++row) {
        if (m_list.at(row).groupId() > record.groupId())
            return row;
    }
    return m_list.size();
}

void GroupModel::setVisible(int groupId, bool visible)
{
    runOnModelThread([this, groupId, visible] {
        QMutexLocker locker(&m_mutex);
        for (Group &group : m_list) {
            if (group.groupId() == groupId) {
                group.setVisible(visible);
                return;
            }
        }
    });
}

// Only the count role of the last row with that id is announced, since the record itself has not
// changed.
void GroupModel::onShouldUpdateAssociatedZelbisCount(int groupId)
{
    const QList<Group> groups = records();
    for (int row = groups.size() - 1; row >= 0; --row) {
        if (groups.at(row).groupId() == groupId) {
            emit dataChanged(index(row, 0), index(row, 0), {AssociatedZelbisCountRole});
            return;
        }
    }
}
