#pragma once

#include "zelbishortcutkey.h"

#include <QString>

class BZXFile;

// The shortcut-key lookups and the checked save that the shortcut-key commands share.
namespace ShortcutKeyWrites {

// The shared model's entry for the key text; the empty entry when there is none.
ZelbiShortcutKey entry(BZXFile *file, const QString &shortcutKey);
// The store's save reports nothing; the entry is taken as written when the file holds
// it afterwards.
bool save(BZXFile *file, const ZelbiShortcutKey &entry);

} // namespace ShortcutKeyWrites
