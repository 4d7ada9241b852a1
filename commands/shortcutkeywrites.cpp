#include "shortcutkeywrites.h"

#include "bzxfile.h"
#include "sharedmodelaccess.h"

namespace ShortcutKeyWrites {

ZelbiShortcutKey entry(BZXFile *file, const QString &shortcutKey)
{
    ZelbiShortcutKeyModelAccess *keys = file ? file->zelbiShortcutKeyModelAccess() : nullptr;
    return keys ? keys->byKey(shortcutKey) : ZelbiShortcutKey();
}

bool save(BZXFile *file, const ZelbiShortcutKey &entry)
{
    file->saveZelbiShortcutKey(entry);
    // Read on the writing thread's connection, inside the undo step's transaction.
    const QList<ZelbiShortcutKey> stored = ZelbiShortcutKey::findAll();
    for (const ZelbiShortcutKey &key : stored) {
        if (key.shortcutKey() == entry.shortcutKey())
            return key.zelbiId() == entry.zelbiId();
    }
    return false;
}

} // namespace ShortcutKeyWrites
