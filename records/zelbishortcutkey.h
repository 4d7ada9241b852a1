#pragma once

#include "imodel.h"

#include <QMetaType>
#include <QSharedDataPointer>

enum class ZelbiShortcutKeyField {
    ShortcutKey = 257,
    ZelbiId,
};

class ZelbiShortcutKeyData;

// A keyboard key (0-9, A-Z) that codes the selected text with one zelbi. The key text
// is the primary key, so each key belongs to at most one zelbi.
class ZelbiShortcutKey : public IModel<QString, ZelbiShortcutKeyField>
{
    Q_GADGET
    Q_PROPERTY(QString shortcutKey READ shortcutKey WRITE setShortcutKey)
    Q_PROPERTY(int zelbiId READ zelbiId WRITE setZelbiId)

public:
    ZelbiShortcutKey();
    ZelbiShortcutKey(const QSqlRecord &row, const QString &queryId);
    ZelbiShortcutKey(const ZelbiShortcutKey &other);
    ZelbiShortcutKey &operator=(const ZelbiShortcutKey &other);
    ~ZelbiShortcutKey() override;

    bool isValid() const override { return !shortcutKey().isEmpty() && zelbiId() > 0; }
    QString id() const override { return shortcutKey(); }
    QVariant fieldValue(int field, bool forSaving = false) const override;
    bool replaceOnSave() const override { return true; }

    QString shortcutKey() const;
    void setShortcutKey(const QString &value);
    int zelbiId() const;
    void setZelbiId(int value);

    // In the database's binary order of the key text: digits before capital letters.
    static QList<ZelbiShortcutKey> findAll(QSqlDatabase db = QSqlDatabase());

private:
    QSharedDataPointer<ZelbiShortcutKeyData> d;
};

template <>
const RecordTable &IModel<QString, ZelbiShortcutKeyField>::table();

Q_DECLARE_METATYPE(ZelbiShortcutKey)
