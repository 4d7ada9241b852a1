#pragma once

#include <QStringList>

// The parts of the open test project that zelbi, group and shortcut-key edits touch.
namespace ZelbiProjectState {

// Fills the shared zelbi, group, link and key lists from the file, as opening does.
void loadSharedLists();
void clearSharedLists();
// The file's zelbi, highlight, group, link and key rows (but for their save times) and
// the rows of the shared lists, one line each, to compare a project before and after.
QStringList snapshot();
// The same, for the shared lists alone.
QStringList sharedLists();

} // namespace ZelbiProjectState
