#pragma once

#include "imodellist.h"
#include "sharedmodelaccess.h"
#include "zelbishortcutkey.h"

// The keyboard shortcuts assigned to zelbis, one record per key text.
class ZelbiShortcutKeyModel
    : public IModelList<ZelbiShortcutKey, QString, ZelbiShortcutKeyField, ZelbiShortcutKeyModelAccess>
{
    Q_OBJECT

public:
    explicit ZelbiShortcutKeyModel(QObject *parent = nullptr);

    void onFileOpened() override;

    // A copy of the record of that key text, or the empty record.
    ZelbiShortcutKey byKey(const QString &shortcutKey) const override;
    QList<ZelbiShortcutKey> keysForZelbi(int zelbiId) const;
};
