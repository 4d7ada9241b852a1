#include "group.h"

#include "readsqlfield.h"
#include "setifchanged.h"

class GroupData : public QSharedData
{
public:
    bool fromSqlRecord(const QSqlRecord &row, const QString &queryId);

    int groupId = -1;
    QString title;
    bool visible = false;
};

bool GroupData::fromSqlRecord(const QSqlRecord &row, const QString &queryId)
{
    RowReader reader(row, queryId);
    groupId = reader.read<int>(QStringLiteral("level"), -1);
    title = reader.read<QString>(QStringLiteral("levelDescription"), QString());
    return reader.allRead();
}

// The declared default of visible is true, but that default is never used: records
// start unticked.
template <>
const RecordTable &IModel<int, GroupField>::table()
{
    using F = GroupField;
    static const RecordTable table = RecordTable(QStringLiteral("Group"), QStringLiteral("tbl_level"),
                                                 QStringLiteral("tbl_level"))
            .field(int(F::GroupId), QStringLiteral("level"), QStringLiteral("INTEGER"), -1, RecordTable::Key,
                   QStringLiteral("groupId"))
            .field(int(F::Title), QStringLiteral("levelDescription"), QStringLiteral("TEXT"), QVariant(),
                   RecordTable::Plain, QStringLiteral("title"))
            .field(int(F::Visible), QStringLiteral("visible"), QStringLiteral("BOOLEAN"), true,
                   RecordTable::Transient);
    return table;
}

Group::Group() : d(new GroupData) {}

Group::Group(const QSqlRecord &row, const QString &queryId) : d(new GroupData)
{
    setReadFromRow(d->fromSqlRecord(row, queryId));
}

Group::Group(const Group &other) = default;
Group &Group::operator=(const Group &other) = default;

Group::~Group()
{
    logDestruction(Q_FUNC_INFO);
}

QVariant Group::fieldValue(int field, bool) const
{
    switch (GroupField(field)) {
    case GroupField::GroupId: return d->groupId;
    case GroupField::Title: return d->title;
    case GroupField::Visible: return d->visible;
    }
    return QVariant();
}

int Group::groupId() const { return d->groupId; }
void Group::setGroupId(int value) { setIfChanged(d, &GroupData::groupId, value); }
QString Group::title() const { return d->title; }
void Group::setTitle(const QString &value) { setIfChanged(d, &GroupData::title, value); }
bool Group::visible() const { return d->visible; }
void Group::setVisible(bool value) { setIfChanged(d, &GroupData::visible, value); }

QList<Group> Group::findAll(QSqlDatabase db)
{
    return findAllAs<Group>(db);
}
