#include "zelbi.h"

#include "readsqlfield.h"
#include "setifchanged.h"

class ZelbiData : public QSharedData
{
public:
    bool fromSqlRecord(const QSqlRecord &row, const QString &queryId);

    int zelbiId = -1;
    int parentZelbiId = -1;
    QColor color;
    QString title;
    QString description;
    QDateTime timestamp;
    QString author;
    int x = 1;
    int y = 1;
    bool filterVisible = true;
    bool titleFilterVisible = true;
};

bool ZelbiData::fromSqlRecord(const QSqlRecord &row, const QString &queryId)
{
    RowReader reader(row, queryId);
    zelbiId = reader.read<int>(QStringLiteral("zelbiId"), -1);
    parentZelbiId = reader.read<int>(QStringLiteral("parentZelbiId"), -1);
    color = reader.read<QColor>(QStringLiteral("color"), QColor());
    title = reader.read<QString>(QStringLiteral("title"), QString());
    description = reader.read<QString>(QStringLiteral("description"), QString());
    timestamp = reader.read<QDateTime>(QStringLiteral("timestamp"), QDateTime());
    author = reader.read<QString>(QStringLiteral("author"), QString());
    x = reader.read<int>(QStringLiteral("x"), 1);
    y = reader.read<int>(QStringLiteral("y"), 1);
    return reader.allRead();
}

template <>
const RecordTable &IModel<int, ZelbiField>::table()
{
    using F = ZelbiField;
    static const RecordTable table = RecordTable(QStringLiteral("Zelbi"), QStringLiteral("tbl_zelbi"),
                                                 QStringLiteral("tbl_zelbi"))
            .field(int(F::ZelbiId), QStringLiteral("zelbiId"), QStringLiteral("INTEGER"), -1, RecordTable::Key)
            .field(int(F::ParentZelbiId), QStringLiteral("parentZelbiId"), QStringLiteral("INTEGER"), -1)
            .field(int(F::Color), QStringLiteral("color"), QStringLiteral("TEXT"), QColor(Qt::white))
            .field(int(F::Title), QStringLiteral("title"), QStringLiteral("TEXT"))
            .field(int(F::Description), QStringLiteral("description"), QStringLiteral("TEXT"))
            .field(int(F::Timestamp), QStringLiteral("timestamp"), QStringLiteral("DATETIME"))
            .field(int(F::Author), QStringLiteral("author"), QStringLiteral("TEXT"))
            .field(int(F::X), QStringLiteral("x"), QStringLiteral("INTEGER"), 1)
            .field(int(F::Y), QStringLiteral("y"), QStringLiteral("INTEGER"), 1)
            .field(int(F::Visible), QStringLiteral("visible"), QStringLiteral("BOOLEAN"), true, RecordTable::Transient);
    return table;
}

Zelbi::Zelbi() : d(new ZelbiData) {}

Zelbi::Zelbi(int zelbiId, int parentZelbiId, const QColor &color, const QString &title, const QString &description,
             const QDateTime &timestamp, const QString &author, int x, int y)
    : d(new ZelbiData)
{
    d->zelbiId = zelbiId;
    d->parentZelbiId = parentZelbiId;
    d->color = color;
    d->title = title;
    d->description = description;
    d->timestamp = timestamp;
    d->author = author;
    d->x = x;
    d->y = y;
}

Zelbi::Zelbi(const QSqlRecord &row, const QString &queryId) : d(new ZelbiData)
{
    setReadFromRow(d->fromSqlRecord(row, queryId));
}

Zelbi::Zelbi(const Zelbi &other) = default;
Zelbi &Zelbi::operator=(const Zelbi &other) = default;
Zelbi::~Zelbi() = default;

QVariant Zelbi::fieldValue(int field, bool forSaving) const
{
    switch (ZelbiField(field)) {
    case ZelbiField::ZelbiId: return d->zelbiId;
    case ZelbiField::ParentZelbiId: return d->parentZelbiId;
    case ZelbiField::Color: return d->color;
    case ZelbiField::Title: return d->title;
    case ZelbiField::Description: return d->description;
    case ZelbiField::Timestamp: return timestampFieldValue(d->timestamp, forSaving);
    case ZelbiField::Author: return d->author;
    case ZelbiField::X: return d->x;
    case ZelbiField::Y: return d->y;
    case ZelbiField::Visible: return visible();
    }
    return QVariant();
}

int Zelbi::zelbiId() const { return d->zelbiId; }
void Zelbi::setZelbiId(int value) { setIfChanged(d, &ZelbiData::zelbiId, value); }
int Zelbi::parentZelbiId() const { return d->parentZelbiId; }
void Zelbi::setParentZelbiId(int value) { setIfChanged(d, &ZelbiData::parentZelbiId, value); }
QColor Zelbi::color() const { return d->color; }
void Zelbi::setColor(const QColor &value) { setIfChanged(d, &ZelbiData::color, value); }
QString Zelbi::title() const { return d->title; }
void Zelbi::setTitle(const QString &value) { setIfChanged(d, &ZelbiData::title, value); }
QString Zelbi::description() const { return d->description; }
void Zelbi::setDescription(const QString &value) { setIfChanged(d, &ZelbiData::description, value); }
QDateTime Zelbi::timestamp() const { return d->timestamp; }
void Zelbi::setTimestamp(const QDateTime &value) { setIfChanged(d, &ZelbiData::timestamp, value); }
QString Zelbi::author() const { return d->author; }
void Zelbi::setAuthor(const QString &value) { setIfChanged(d, &ZelbiData::author, value); }
int Zelbi::x() const { return d->x; }
void Zelbi::setX(int value) { setIfChanged(d, &ZelbiData::x, value); }
int Zelbi::y() const { return d->y; }
void Zelbi::setY(int value) { setIfChanged(d, &ZelbiData::y, value); }

bool Zelbi::visible() const { return d->filterVisible && d->titleFilterVisible; }
void Zelbi::setFilterVisible(bool value) { setIfChanged(d, &ZelbiData::filterVisible, value); }
void Zelbi::setTitleFilterVisible(bool value) { setIfChanged(d, &ZelbiData::titleFilterVisible, value); }

QList<Zelbi> Zelbi::findAll(QSqlDatabase db)
{
    return findAllAs<Zelbi>(db);
}

Zelbi Zelbi::findById(int id)
{
    return findByIdAs<Zelbi>(id, QSqlDatabase());
}
