#include "zelbishortcutkey.h"

#include "readsqlfield.h"
#include "setifchanged.h"

class ZelbiShortcutKeyData : public QSharedData
{
public:
    bool fromSqlRecord(const QSqlRecord &row, const QString &queryId);

    QString shortcutKey;
    int zelbiId = -1;
};

bool ZelbiShortcutKeyData::fromSqlRecord(const QSqlRecord &row, const QString &queryId)
{
    RowReader reader(row, queryId);
    shortcutKey = reader.read<QString>(QStringLiteral("shortcutKey"), QString());
    zelbiId = reader.read<int>(QStringLiteral("zelbiId"), -1);
    return reader.allRead();
}

template <>
const RecordTable &IModel<QString, ZelbiShortcutKeyField>::table()
{
    using F = ZelbiShortcutKeyField;
    static const RecordTable table = RecordTable(QStringLiteral("ZelbiShortcutKey"),
                                                 QStringLiteral("tbl_zelbi_shortcut_key"),
                                                 QStringLiteral("tbl_zelbi_shortcut_key"))
            .field(int(F::ShortcutKey), QStringLiteral("shortcutKey"), QStringLiteral("TEXT"), QVariant(),
                   RecordTable::Key)
            .field(int(F::ZelbiId), QStringLiteral("zelbiId"), QStringLiteral("INTEGER"), -1);
    return table;
}

ZelbiShortcutKey::ZelbiShortcutKey() : d(new ZelbiShortcutKeyData) {}

ZelbiShortcutKey::ZelbiShortcutKey(const QSqlRecord &row, const QString &queryId) : d(new ZelbiShortcutKeyData)
{
    setReadFromRow(d->fromSqlRecord(row, queryId));
}

ZelbiShortcutKey::ZelbiShortcutKey(const ZelbiShortcutKey &other) = default;
ZelbiShortcutKey &ZelbiShortcutKey::operator=(const ZelbiShortcutKey &other) = default;
ZelbiShortcutKey::~ZelbiShortcutKey() = default;

QVariant ZelbiShortcutKey::fieldValue(int field, bool) const
{
    switch (ZelbiShortcutKeyField(field)) {
    case ZelbiShortcutKeyField::ShortcutKey: return d->shortcutKey;
    case ZelbiShortcutKeyField::ZelbiId: return d->zelbiId;
    }
    return QVariant();
}

QString ZelbiShortcutKey::shortcutKey() const { return d->shortcutKey; }
void ZelbiShortcutKey::setShortcutKey(const QString &value)
{
    setIfChanged(d, &ZelbiShortcutKeyData::shortcutKey, value);
}
int ZelbiShortcutKey::zelbiId() const { return d->zelbiId; }
void ZelbiShortcutKey::setZelbiId(int value) { setIfChanged(d, &ZelbiShortcutKeyData::zelbiId, value); }

QList<ZelbiShortcutKey> ZelbiShortcutKey::findAll(QSqlDatabase db)
{
    return findAllAs<ZelbiShortcutKey>(db);
}
