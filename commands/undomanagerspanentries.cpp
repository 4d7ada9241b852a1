#include "undomanager.h"

#include "addhighlightcommand.h"
#include "addmemocommand.h"
#include "bzxfile.h"
#include "deletehighlightcommand.h"
#include "deletememocommand.h"
#include "sharedmodelaccess.h"
#include "updatememocommand.h"

namespace {
// Highlights and memos share their data block between copies. The builders run on the
// worker while the caller's thread keeps processing events, in which a view may write its
// layout into the caller's record; so the worker gets a block of its own, made here.
template <class R>
R ownCopy(const R &record)
{
    R copy(record);
    copy.detach();
    return copy;
}
} // namespace

void UndoManager::addHighlight(const Highlight &highlight)
{
    const Highlight copy = ownCopy(highlight);
    runCommandEntry(EntryMode::Async, [this, copy] { return new AddHighlightCommand(copy, file(), false, nullptr); });
}

void UndoManager::tryAddHighlightByShortcut(const Highlight &highlight, const QString &shortcutKey)
{
    ZelbiShortcutKeyModelAccess *keys = file() ? file()->zelbiShortcutKeyModelAccess() : nullptr;
    if (!keys)
        return;
    const ZelbiShortcutKey assigned = keys->byKey(shortcutKey.toUpper());
    if (!assigned.isValid())
        return;
    // The caller's record stays as it was; only the coded copy takes the key's zelbi.
    Highlight coded = ownCopy(highlight);
    coded.setZelbiId(assigned.zelbiId());
    addHighlight(coded);
}

void UndoManager::deleteHighlight(int id)
{
    runCommandEntry(EntryMode::Async, [this, id] { return new DeleteHighlightCommand(id, file(), nullptr); });
}

void UndoManager::addMemo(const Memo &memo)
{
    const Memo copy = ownCopy(memo);
    runCommandEntry(EntryMode::Async, [this, copy] { return new AddMemoCommand(copy, file(), nullptr); });
}

void UndoManager::updateMemo(const Memo &memo)
{
    const Memo copy = ownCopy(memo);
    runCommandEntry(EntryMode::Async, [this, copy] { return new UpdateMemoCommand(copy, file(), nullptr); });
}

void UndoManager::deleteMemo(int id)
{
    runCommandEntry(EntryMode::Async, [this, id] { return new DeleteMemoCommand(id, file(), nullptr); });
}
