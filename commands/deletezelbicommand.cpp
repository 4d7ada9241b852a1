/*
 * Deletes a zelbi and its subtree. build reads the zelbi by the id kept as the payload, then adds
 * a child delete for each child zelbi (recursively), for each of its highlights, for each of its
 * group links and for each shortcut key assigned to it. The claimed set is shared by every build
 * in one tree and keeps any zelbi from being deleted twice; the subtrees of spared zelbis stay.
 * Redo removes the zelbi before running the children; undo undoes the children first and then
 * saves the zelbi.
 */
#include "deletezelbicommand.h"

#include "bzxfile.h"
#include "commandbatchscope.h"
#include "deletehighlightcommand.h"
#include "deletezelbigroupcommand.h"
#include "deletezelbishortcutkeycommand.h"
#include "highlight.h"
#include "sharedmodelaccess.h"

DeleteZelbiCommand::DeleteZelbiCommand(const QVariant &zelbiId, BZXFile *file, QUndoCommand *parent)
    : FileManipulationCommand(zelbiId, file, parent)
{
    // A lone delete starts with its own empty claimed set and spares nothing.
    QSet<int> claimed;
    build(claimed, {});
}

DeleteZelbiCommand::DeleteZelbiCommand(const QVariant &zelbiId, BZXFile *file, QUndoCommand *parent,
                                       QSet<int> &claimed, const QSet<int> &spared)
    : FileManipulationCommand(zelbiId, file, parent)
{
    build(claimed, spared);
}

void DeleteZelbiCommand::build(QSet<int> &claimed, const QSet<int> &spared)
{
    const int id = payload().toInt();
    m_zelbi = file() ? file()->zelbi(id) : Zelbi();
    // A zelbi that is already claimed, whether by a sibling or by a parent chain that loops back,
    // makes this command invalid.
    if (!m_zelbi.isValid() || claimed.contains(id)) {
        invalidate();
        return;
    }
    // The id is claimed before the recursion, so a loop ends. For example, with A the parent of B
    // and B the parent of A: building A claims A, building B claims B, and B's child A is then
    // skipped.
    claimed.insert(id);

    // A parent chain that loops back (or a zelbi that is its own parent) would otherwise
    // delete one zelbi twice, or never end.
    for (const Zelbi &child : file()->zelbisForParent(m_zelbi)) {
        // A spared child is left out, and so is its whole subtree.
        if (!claimed.contains(child.zelbiId()) && !spared.contains(child.zelbiId()))
            new DeleteZelbiCommand(child.zelbiId(), file(), this, claimed, spared);
    }
    for (const Highlight &highlight : Highlight::findByZelbi(id))
        new DeleteHighlightCommand(highlight, file(), this);
    if (ZelbiGroupModelAccess *links = file()->zelbiGroupModelAccess()) {
        for (const ZelbiGroup &link : links->linksOfZelbi(m_zelbi))
            new DeleteZelbiGroupCommand(link, file(), this);
    }
    if (ZelbiShortcutKeyModelAccess *keys = file()->zelbiShortcutKeyModelAccess()) {
        for (const ZelbiShortcutKey &key : keys->records()) {
            // Every shortcut key is scanned and matched on zelbi id.
            if (key.zelbiId() == id)
                new DeleteZelbiShortcutKeyCommand(key.shortcutKey(), file(), this);
        }
    }
}

void DeleteZelbiCommand::redo()
{
    // Only a delete without a parent asks for the zelbi batch, so a nested delete relies on the
    // batch its enclosing command already holds.
    CommandBatchScope batch(file()->operationManager(), {}, !hasParent());
    noteWrite(file()->deleteZelbi(m_zelbi));
    FileManipulationCommand::redo();
}

void DeleteZelbiCommand::undo()
{
    CommandBatchScope batch(file()->operationManager(), {}, !hasParent());
    FileManipulationCommand::undo();
    noteWrittenId(file()->saveZelbi(m_zelbi));
}
