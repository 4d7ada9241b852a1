#include "undomanager.h"

#include "addgroupcommand.h"
#include "addhighlightcommand.h"
#include "addzelbicommand.h"
#include "addzelbigroupcommand.h"
#include "addzelbishortcutkeycommand.h"
#include "bzxfile.h"
#include "deletegroupcommand.h"
#include "deletezelbicommand.h"
#include "deletezelbigroupcommand.h"
#include "deletezelbishortcutkeycommand.h"
#include "duplicatezelbicommand.h"
#include "idmanager.h"
#include "mergezelbiscommand.h"
#include "recordnames.h"
#include "sharedmodelaccess.h"
#include "shortcutkeywrites.h"
#include "updategroupcommand.h"
#include "updatezelbicommand.h"
#include "updatezelbishortcutkeycommand.h"

namespace {
// The link of the zelbi to the group in the shared model; the empty link when none.
ZelbiGroup findLink(BZXFile *file, int zelbiId, int groupId)
{
    ZelbiGroupModelAccess *links = file ? file->zelbiGroupModelAccess() : nullptr;
    if (!links)
        return ZelbiGroup();
    for (const ZelbiGroup &link : links->records()) {
        if (link.zelbiId() == zelbiId && link.groupId() == groupId)
            return link;
    }
    return ZelbiGroup();
}
} // namespace

void UndoManager::addZelbi(const QVariantMap &data)
{
    // Built as a record, so the title the caller gives (the canvas's "Untitled") is kept;
    // the command gives it a fresh id and the palette colour.
    Zelbi zelbi;
    zelbi.setParentZelbiId(-1);
    zelbi.setX(data.value(QStringLiteral("x")).toInt());
    zelbi.setY(data.value(QStringLiteral("y")).toInt());
    zelbi.setTitle(data.value(QStringLiteral("title")).toString());
    runCommandEntry(EntryMode::Async, [this, zelbi] { return new AddZelbiCommand(zelbi, file(), nullptr); });
}

void UndoManager::addHighlightToNewZelbi(const Highlight &highlight, const Zelbi &zelbi)
{
    // The worker gets a block of its own: a view may write its layout into the caller's.
    Highlight coded(highlight);
    coded.detach();
    runEntry(EntryMode::Async, [this, coded, zelbi]() mutable {
        beginMacro(tr("Code into new Zelbi."));
        auto *addZelbi = new AddZelbiCommand(zelbi, file(), nullptr);
        // The add may have given the zelbi another id than the caller's (none, or one
        // taken); the span is coded with the zelbi that is actually added.
        coded.setZelbiId(addZelbi->zelbi().zelbiId());
        if (enqueueOrPush(addZelbi))
            enqueueOrPush(new AddHighlightCommand(coded, file(), true, nullptr));
        endMacro();
    });
}

void UndoManager::updateZelbi(const Zelbi &zelbi, const QVariantList &groups)
{
    Q_UNUSED(groups)
    updateZelbi(zelbi);
}

void UndoManager::updateZelbi(const Zelbi &zelbi)
{
    if (zelbi.zelbiId() <= 0)
        return;
    runCommandEntry(EntryMode::Direct, [this, zelbi] { return new UpdateZelbiCommand(zelbi, file(), nullptr); });
}

void UndoManager::deleteZelbi(int zelbiId)
{
    runCommandEntry(EntryMode::Direct, [this, zelbiId] { return new DeleteZelbiCommand(zelbiId, file(), nullptr); });
}

void UndoManager::duplicateZelbi(int zelbiId)
{
    runCommandEntry(EntryMode::Sync, [this, zelbiId] { return new DuplicateZelbiCommand(zelbiId, file(), nullptr); });
}

void UndoManager::mergeZelbis(int zelbiId1, int zelbiId2, const QString &newZelbiName)
{
    runCommandEntry(EntryMode::Sync, [this, zelbiId1, zelbiId2, newZelbiName] {
        return new MergeZelbisCommand(zelbiId1, zelbiId2, newZelbiName, file(), nullptr);
    });
}

void UndoManager::addGroup(int groupId, const QString &title)
{
    runCommandEntry(EntryMode::Sync, [this, groupId, givenTitle = title]() -> FileManipulationCommand * {
        const QString title = RecordNames::trimmed(givenTitle);
        Group group = recordByKey(file() ? file()->groupModelAccess() : nullptr, groupId);
        if (group.isValid()) {
            group.setTitle(title);
            return new UpdateGroupCommand(group, file(), nullptr);
        }
        if (groupId > 0 && groupId <= IdManager::instance().maxGroupId()) {
            // A group that was handed out and is gone (deleted by an edit that ran before
            // this one): renaming it must not make a new group. The rename is refused, and
            // the user told why.
            group.setGroupId(groupId);
            group.setTitle(title);
            return new UpdateGroupCommand(group, file(), nullptr);
        }
        // A group without a title would only leave a gap in the numbering.
        if (title.isEmpty())
            return nullptr;
        group.setGroupId(IdManager::instance().nextGroupId());
        group.setTitle(title);
        return new AddGroupCommand(group, file(), nullptr);
    });
}

void UndoManager::deleteGroup(int modelId)
{
    runCommandEntry(EntryMode::Async, [this, modelId] { return new DeleteGroupCommand(modelId, file(), nullptr); });
}

void UndoManager::addZelbiGroup(int zelbiId, int groupId)
{
    runCommandEntry(EntryMode::Sync, [this, zelbiId, groupId]() -> FileManipulationCommand * {
        if (findLink(file(), zelbiId, groupId).isValid())
            return nullptr;
        ZelbiGroup link;
        link.setZelbiId(zelbiId);
        link.setGroupId(groupId);
        return new AddZelbiGroupCommand(link, file(), nullptr);
    });
}

void UndoManager::deleteZelbiGroup(int zelbiId, int groupId)
{
    runCommandEntry(EntryMode::Sync, [this, zelbiId, groupId]() -> FileManipulationCommand * {
        const ZelbiGroup link = findLink(file(), zelbiId, groupId);
        return link.isValid() ? new DeleteZelbiGroupCommand(link, file(), nullptr) : nullptr;
    });
}

void UndoManager::setZelbiShortcut(const QString &key, int zelbiId)
{
    if (key.isEmpty())
        return;
    runCommandEntry(EntryMode::Async, [this, key, zelbiId]() -> FileManipulationCommand * {
        if (zelbiId <= 0)
            return new DeleteZelbiShortcutKeyCommand(key, file(), nullptr);
        ZelbiShortcutKey entry = ShortcutKeyWrites::entry(file(), key);
        if (!entry.isValid())
            return new AddZelbiShortcutKeyCommand(key, zelbiId, file(), nullptr);
        entry.setZelbiId(zelbiId);
        return new UpdateZelbiShortcutKeyCommand(entry, file(), nullptr);
    });
}
