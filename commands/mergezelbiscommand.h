#pragma once

#include "filemanipulationcommand.h"
#include "highlight.h"
#include "zelbi.h"

#include <QList>
#include <QPair>
#include <QString>

// Merges two zelbis into a new one: both are deleted (with their highlights, links and
// keys), the new zelbi, a copy of the second with a new title, codes every span that
// either coded (overlapping spans of one answer joined into one), and the direct children
// of both are moved under it with their own subtrees, highlights, links and keys. It
// takes the second's parent, or the first's nearest surviving ancestor when the second
// lies below the first, so every zelbi stays reachable from the top level.
class MergeZelbisCommand : public FileManipulationCommand
{
public:
    // Invalid when either zelbi does not exist or both ids name the same zelbi.
    MergeZelbisCommand(int firstZelbiId, int secondZelbiId, const QString &title, BZXFile *file,
                       QUndoCommand *parent);

    // One batch around all children, so the lists and open text views refresh once.
    void redo() override;
    void undo() override;

    Zelbi mergedZelbi() const { return m_merged; }

    // The highlights of one answer after the merge: A's and B's together, each run of
    // overlapping spans joined into one. Touching spans stay apart.
    static QList<Highlight> mergedHighlights(QList<Highlight> first, QList<Highlight> second, int zelbiId);

private:
    int parentOutsideOf(int parentId, const QSet<int> &deleted) const;
    // Whether zelbiId is one of roots or lies below one of them.
    bool isWithinSubtrees(int zelbiId, const QSet<int> &roots) const;

    Zelbi m_merged;
    QList<QPair<int, int>> m_pairs;
};
