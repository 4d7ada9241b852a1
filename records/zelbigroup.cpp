#include "zelbigroup.h"

#include "readsqlfield.h"
#include "setifchanged.h"

class ZelbiGroupData : public QSharedData
{
public:
    bool fromSqlRecord(const QSqlRecord &row, const QString &queryId);

    int id = -1;
    int groupId = -1;
    int zelbiId = -1;
};

bool ZelbiGroupData::fromSqlRecord(const QSqlRecord &row, const QString &queryId)
{
    RowReader reader(row, queryId);
    id = reader.read<int>(QStringLiteral("id"), -1);
    groupId = reader.read<int>(QStringLiteral("level"), -1);
    zelbiId = reader.read<int>(QStringLiteral("zelbiId"), -1);
    return reader.allRead();
}

template <>
const RecordTable &IModel<int, ZelbiGroupField>::table()
{
    using F = ZelbiGroupField;
    static const RecordTable table = RecordTable(QStringLiteral("ZelbiGroup"), QStringLiteral("tbl_level_zelbi"),
                                                 QStringLiteral("tbl_level_zelbi"))
            .field(int(F::Id), QStringLiteral("id"), QStringLiteral("INTEGER"), -1, RecordTable::Key)
            .field(int(F::GroupId), QStringLiteral("level"), QStringLiteral("INTEGER"), -1, RecordTable::Plain,
                   QStringLiteral("groupId"))
            .field(int(F::ZelbiId), QStringLiteral("zelbiId"), QStringLiteral("INTEGER"), -1);
    return table;
}

ZelbiGroup::ZelbiGroup() : d(new ZelbiGroupData) {}

ZelbiGroup::ZelbiGroup(const QSqlRecord &row, const QString &queryId) : d(new ZelbiGroupData)
{
    setReadFromRow(d->fromSqlRecord(row, queryId));
}

ZelbiGroup::ZelbiGroup(const ZelbiGroup &other) = default;
ZelbiGroup &ZelbiGroup::operator=(const ZelbiGroup &other) = default;

ZelbiGroup::~ZelbiGroup()
{
    logDestruction(Q_FUNC_INFO);
}

QVariant ZelbiGroup::fieldValue(int field, bool) const
{
    switch (ZelbiGroupField(field)) {
    case ZelbiGroupField::Id: return d->id;
    case ZelbiGroupField::GroupId: return d->groupId;
    case ZelbiGroupField::ZelbiId: return d->zelbiId;
    }
    return QVariant();
}

int ZelbiGroup::id() const { return d->id; }
void ZelbiGroup::setId(int value) { setIfChanged(d, &ZelbiGroupData::id, value); }
int ZelbiGroup::groupId() const { return d->groupId; }
void ZelbiGroup::setGroupId(int value) { setIfChanged(d, &ZelbiGroupData::groupId, value); }
int ZelbiGroup::zelbiId() const { return d->zelbiId; }
void ZelbiGroup::setZelbiId(int value) { setIfChanged(d, &ZelbiGroupData::zelbiId, value); }

QList<ZelbiGroup> ZelbiGroup::findAll(QSqlDatabase db)
{
    return findAllAs<ZelbiGroup>(db);
}
