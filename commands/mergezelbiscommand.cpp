#include "mergezelbiscommand.h"

#include "addhighlightcommand.h"
#include "addzelbicommand.h"
#include "bzxfile.h"
#include "commandbatchscope.h"
#include "deletezelbicommand.h"
#include "idmanager.h"
#include "updatezelbicommand.h"

#include <QMap>
#include <QSet>

#include <algorithm>

namespace {
using Pair = QPair<int, int>;

QMap<Pair, QList<Highlight>> highlightsByAnswer(int zelbiId)
{
    QMap<Pair, QList<Highlight>> byAnswer;
    for (const Highlight &highlight : Highlight::findByZelbi(zelbiId))
        byAnswer[Pair(highlight.sourceId(), highlight.questionId())].append(highlight);
    return byAnswer;
}
} // namespace

MergeZelbisCommand::MergeZelbisCommand(int firstZelbiId, int secondZelbiId, const QString &title, BZXFile *file,
                                       QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
{
    const Zelbi first = file ? file->zelbi(firstZelbiId) : Zelbi();
    const Zelbi second = file ? file->zelbi(secondZelbiId) : Zelbi();
    if (firstZelbiId == secondZelbiId) {
        invalidate();
        return;
    }
    if (first.zelbiId() < 1 || second.zelbiId() < 1) {
        invalidateForMissing({{RecordReference::Zelbi, firstZelbiId}, {RecordReference::Zelbi, secondZelbiId}});
        return;
    }

    // The direct children of both move under the merged zelbi, so the deletes leave their
    // subtrees alone; one of the two merged zelbis may be a child of the other.
    QList<Zelbi> children;
    QSet<int> spared;
    for (const Zelbi &child : file->zelbisForParent(first) + file->zelbisForParent(second)) {
        const int id = child.zelbiId();
        if (id == firstZelbiId || id == secondZelbiId || spared.contains(id))
            continue;
        spared.insert(id);
        children.append(child);
    }

    m_merged = second;
    m_merged.setZelbiId(IdManager::instance().nextZelbiId());
    m_merged.setTitle(title);

    // When one zelbi lies inside the other's subtree, the outer delete already covers it.
    QSet<int> deleted;
    new DeleteZelbiCommand(firstZelbiId, file, this, deleted, spared);
    if (!deleted.contains(secondZelbiId))
        new DeleteZelbiCommand(secondZelbiId, file, this, deleted, spared);
    // A parent that the merge deletes would leave the merged zelbi hanging from nothing,
    // and one inside either merged subtree (the second lies below the first) is moved
    // under the merged zelbi itself: then the first zelbi's surviving ancestor takes it.
    int parentId = parentOutsideOf(second.parentZelbiId(), deleted);
    if (isWithinSubtrees(parentId, {firstZelbiId, secondZelbiId}))
        parentId = parentOutsideOf(first.parentZelbiId(), deleted);
    m_merged.setParentZelbiId(parentId);
    m_merged = (new AddZelbiCommand(m_merged, file, this))->zelbi();

    // Every answer that either zelbi codes, in the order of source and question ids.
    const QMap<Pair, QList<Highlight>> firsts = highlightsByAnswer(firstZelbiId);
    const QMap<Pair, QList<Highlight>> seconds = highlightsByAnswer(secondZelbiId);
    QMap<Pair, bool> answers;
    for (const Pair &pair : firsts.keys() + seconds.keys())
        answers.insert(pair, true);
    for (auto it = answers.cbegin(); it != answers.cend(); ++it) {
        m_pairs.append(it.key());
        const QList<Highlight> merged =
                mergedHighlights(firsts.value(it.key()), seconds.value(it.key()), m_merged.zelbiId());
        for (const Highlight &highlight : merged)
            new AddHighlightCommand(highlight, file, true, this);
    }

    for (Zelbi child : children) {
        child.setParentZelbiId(m_merged.zelbiId());
        new UpdateZelbiCommand(child, file, this);
    }
}

int MergeZelbisCommand::parentOutsideOf(int parentId, const QSet<int> &deleted) const
{
    // Each deleted zelbi is passed at most once, so a looping chain ends too.
    QSet<int> passed;
    while (deleted.contains(parentId) && !passed.contains(parentId)) {
        passed.insert(parentId);
        parentId = file()->zelbi(parentId).parentZelbiId();
    }
    return deleted.contains(parentId) ? -1 : parentId;
}

bool MergeZelbisCommand::isWithinSubtrees(int zelbiId, const QSet<int> &roots) const
{
    QSet<int> passed;
    for (int id = zelbiId; id > 0 && !passed.contains(id); id = file()->zelbi(id).parentZelbiId()) {
        if (roots.contains(id))
            return true;
        passed.insert(id);
    }
    return false;
}

QList<Highlight> MergeZelbisCommand::mergedHighlights(QList<Highlight> first, QList<Highlight> second, int zelbiId)
{
    QList<Highlight> all;
    for (Highlight highlight : first + second) {
        // The stored rows stay as they are: they are what undo writes back.
        highlight.detach();
        highlight.setZelbiId(zelbiId);
        all.append(highlight);
    }
    if (first.isEmpty() || second.isEmpty())
        return all;

    std::sort(all.begin(), all.end());
    QList<Highlight> merged;
    Highlight current = all.first();
    for (int i = 1; i < all.size(); ++i) {
        const Highlight &next = all.at(i);
        // Touching spans do not overlap.
        if (next.start() < current.end() && current.start() < next.end()) {
            const int start = std::min(current.start(), next.start());
            const int end = std::max(current.end(), next.end());
            current.setStart(start);
            current.setLength(end - start);
        } else {
            merged.append(current);
            current = next;
        }
    }
    merged.append(current);
    return merged;
}

void MergeZelbisCommand::redo()
{
    CommandBatchScope batch(file()->operationManager(), m_pairs, true);
    FileManipulationCommand::redo();
}

void MergeZelbisCommand::undo()
{
    CommandBatchScope batch(file()->operationManager(), m_pairs, true);
    FileManipulationCommand::undo();
}
