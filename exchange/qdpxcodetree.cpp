#include "qdpxcodetree.h"

#include <algorithm>

QdpxCodeTree::QdpxCodeTree(const QList<Zelbi> &zelbis)
{
    QVector<int> ids;
    ids.reserve(zelbis.size());
    QHash<int, int> parents;
    for (const Zelbi &zelbi : zelbis) {
        if (!m_zelbis.contains(zelbi.zelbiId()))
            ids.append(zelbi.zelbiId());
        m_zelbis.insert(zelbi.zelbiId(), zelbi);
        parents.insert(zelbi.zelbiId(), zelbi.parentZelbiId());
    }
    std::sort(ids.begin(), ids.end());

    // Each zelbi's parent chain is followed once. A chain that comes back to a zelbi of the
    // same walk has closed a cycle: the zelbis from there on lie on it.
    QHash<int, int> walkOf;  // zelbi id -> the walk that first reached it
    QHash<int, bool> onCycle;
    for (int walk = 0; walk < ids.size(); ++walk) {
        QVector<int> path;
        int id = ids.at(walk);
        while (m_zelbis.contains(id) && !walkOf.contains(id)) {
            walkOf.insert(id, walk);
            path.append(id);
            id = parents.value(id);
        }
        if (m_zelbis.contains(id) && walkOf.value(id) == walk) {
            for (int i = path.indexOf(id); i < path.size(); ++i)
                onCycle.insert(path.at(i), true);
        }
    }
    for (int id : qAsConst(ids)) {
        const int parent = parents.value(id);
        const bool top = parent == -1 || !m_zelbis.contains(parent) || onCycle.value(id);
        m_children[top ? -1 : parent].append(id);
    }
}
