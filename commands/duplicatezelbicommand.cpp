/*
 * Copies a zelbi as a new zelbi with a fresh id, no parent link, a title with a translated word
 * appended and no colour, and copies each of its highlights onto the new zelbi. The zelbi add is
 * the first child, followed by one highlight add per copy, grouped by source and question and
 * sorted within each group. The source and question pairs that get more than one copy are kept in
 * m_pairs, so redo and undo open a highlight batch for each of them.
 */
#include "duplicatezelbicommand.h"

#include "addhighlightcommand.h"
#include "addzelbicommand.h"
#include "bzxfile.h"
#include "commandbatchscope.h"
#include "highlight.h"
#include "idmanager.h"

#include <QColor>
#include <QCoreApplication>
#include <QMap>

#include <algorithm>

DuplicateZelbiCommand::DuplicateZelbiCommand(int zelbiId, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(file, parent)
{
    const Zelbi original = file ? file->zelbi(zelbiId) : Zelbi();
    if (!original.isValid()) {
        // A missing zelbi invalidates the command and reports it as the missing record.
        invalidateForMissing({{RecordReference::Zelbi, zelbiId}});
        return;
    }
    m_duplicate = original;
    m_duplicate.setZelbiId(IdManager::instance().nextZelbiId());
    m_duplicate.setParentZelbiId(-1);
    m_duplicate.setTitle(QStringLiteral("%1 %2").arg(
            original.title(), QCoreApplication::translate("DuplicateZelbiCommand", "Duplicate")));
    // The add gives the copy the next palette colour, so it can be told apart at once.
    m_duplicate.setColor(QColor());
    auto *add = new AddZelbiCommand(m_duplicate, file, this);
    // The copy is taken back from the add, since the add may change it (its colour), and every
    // highlight copy below uses its id.
    m_duplicate = add->zelbi();

    using Pair = QPair<int, int>;
    // Because the map is keyed by (source id, question id), the groups are visited in ascending
    // source id, then question id.
    QMap<Pair, QList<Highlight>> byAnswer;
    for (const Highlight &highlight : Highlight::findByZelbi(zelbiId))
        byAnswer[Pair(highlight.sourceId(), highlight.questionId())].append(highlight);
    for (auto it = byAnswer.begin(); it != byAnswer.end(); ++it) {
        QList<Highlight> &copies = it.value();
        // Highlights are ordered by start, then by length: spans (10,5), (3,8), (10,2) become
        // (3,8), (10,2), (10,5).
        std::sort(copies.begin(), copies.end(), [](const Highlight &a, const Highlight &b) {
            return a.start() != b.start() ? a.start() < b.start() : a.length() < b.length();
        });
        // A group with a single copy needs no highlight batch.
        if (copies.size() > 1)
            m_pairs.append(it.key());
        for (Highlight copy : copies) {
            // The copy is detached from the stored highlight, its id is cleared to 0 and its zelbi
            // id is switched to the duplicate's, so the original is never changed.
            copy.detach();
            copy.setHighlightId(0);
            copy.setZelbiId(m_duplicate.zelbiId());
            new AddHighlightCommand(copy, file, true, this);
        }
    }
}

void DuplicateZelbiCommand::redo()
{
    // false: the duplicate opens only highlight batches, not a zelbi batch.
    CommandBatchScope batch(file()->operationManager(), m_pairs, false);
    FileManipulationCommand::redo();
}

void DuplicateZelbiCommand::undo()
{
    CommandBatchScope batch(file()->operationManager(), m_pairs, false);
    FileManipulationCommand::undo();
}
