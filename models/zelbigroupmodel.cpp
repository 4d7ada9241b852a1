/*
 * Holds the zelbi-to-group link records and fetches them asynchronously once a file opens. Every
 * lookup is a linear scan over records(). A link that is added, deleted or removed emits
 * shouldUpdateAssociatedZelbisCount for its group, so listeners can recount that group's zelbis.
 */
#include "zelbigroupmodel.h"

ZelbiGroupModel::ZelbiGroupModel(QObject *parent) : IModelList(parent) {}

void ZelbiGroupModel::onFileOpened()
{
    fetchAsync();
}

void ZelbiGroupModel::onModelAdded(int row, const ZelbiGroup &record)
{
    Q_UNUSED(row)
    emit shouldUpdateAssociatedZelbisCount(record.groupId());
}

void ZelbiGroupModel::onModelDeleted(int row, const ZelbiGroup &record)
{
    Q_UNUSED(row)
    emit shouldUpdateAssociatedZelbisCount(record.groupId());
}

void ZelbiGroupModel::onModelRemoved(int row, const ZelbiGroup &record)
{
    Q_UNUSED(row)
    emit shouldUpdateAssociatedZelbisCount(record.groupId());
}

QList<int> ZelbiGroupModel::groupIdsOfZelbi(int zelbiId) const
{
    QList<int> groupIds;
    // A zelbi linked to one group twice yields that group id twice, because duplicates are not
    // filtered.
    for (const ZelbiGroup &link : records()) {
        if (link.zelbiId() == zelbiId)
            groupIds.append(link.groupId());
    }
    return groupIds;
}

ZelbiGroup ZelbiGroupModel::findLink(int zelbiId, int groupId) const
{
    // The first link matching both ids wins. With no match, a default-constructed ZelbiGroup is
    // returned.
    for (const ZelbiGroup &link : records()) {
        if (link.zelbiId() == zelbiId && link.groupId() == groupId)
            return link;
    }
    return ZelbiGroup();
}

QList<ZelbiGroup> ZelbiGroupModel::linksOfGroup(int groupId) const
{
    QList<ZelbiGroup> links;
    for (const ZelbiGroup &link : records()) {
        if (link.groupId() == groupId)
            links.append(link);
    }
    return links;
}

QList<ZelbiGroup> ZelbiGroupModel::linksOfZelbi(const Zelbi &zelbi) const
{
    QList<ZelbiGroup> links;
    for (const ZelbiGroup &link : records()) {
        // Matches on the id alone, so a Zelbi that is not in any model still finds links stored
        // under its id.
        if (link.zelbiId() == zelbi.zelbiId())
            links.append(link);
    }
    return links;
}

int ZelbiGroupModel::zelbiCountOfGroup(int groupId) const
{
    int count = 0;
    // Counts links, not distinct zelbis, so the result equals linksOfGroup(groupId).size().
    for (const ZelbiGroup &link : records()) {
        if (link.groupId() == groupId)
            ++count;
    }
    return count;
}
