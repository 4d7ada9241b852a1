#pragma once

#include "zelbi.h"

#include <QHash>
#include <QList>
#include <QVector>

// The zelbis of a project as the code book's tree, every zelbi in it exactly once. A
// damaged project file may hold parents that form a cycle, or name a zelbi that is gone:
// the zelbis on such a cycle, and those whose parent is missing, stand at the top level,
// so that every zelbi a coding names is written. Built without recursion: the depth of a
// tree is whatever the project holds.
class QdpxCodeTree
{
public:
    explicit QdpxCodeTree(const QList<Zelbi> &zelbis);

    // In ascending id order.
    QVector<int> topLevel() const { return m_children.value(-1); }
    QVector<int> children(int zelbiId) const { return m_children.value(zelbiId); }
    bool hasChildren(int zelbiId) const { return m_children.contains(zelbiId); }
    // The record of a zelbi of the tree; an empty one for any other id.
    Zelbi zelbi(int zelbiId) const { return m_zelbis.value(zelbiId); }

private:
    QHash<int, Zelbi> m_zelbis;
    QHash<int, QVector<int>> m_children;  // by parent id, -1 for the top level
};
