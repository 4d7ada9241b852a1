/*
 * Holds the zelbi shortcut-key records, keyed by key text, loads them asynchronously when a
 * project file opens, and answers lookups by key or by zelbi.
 */
#include "zelbishortcutkeymodel.h"

ZelbiShortcutKeyModel::ZelbiShortcutKeyModel(QObject *parent) : IModelList(parent) {}

void ZelbiShortcutKeyModel::onFileOpened()
{
    fetchAsync();
}

ZelbiShortcutKey ZelbiShortcutKeyModel::byKey(const QString &shortcutKey) const
{
    return itemById(shortcutKey);
}

QList<ZelbiShortcutKey> ZelbiShortcutKeyModel::keysForZelbi(int zelbiId) const
{
    QList<ZelbiShortcutKey> keys;
    for (const ZelbiShortcutKey &key : records()) {
        if (key.zelbiId() == zelbiId)
            keys.append(key);
    }
    return keys;
}
