#include "source.h"

#include "readsqlfield.h"
#include "setifchanged.h"

class SourceData : public QSharedData
{
public:
    bool fromSqlRecord(const QSqlRecord &row, const QString &queryId);

    int sourceId = -1;
    QString title;
    QString icon;
    QString author;
    QDateTime timestamp;
};

bool SourceData::fromSqlRecord(const QSqlRecord &row, const QString &queryId)
{
    RowReader reader(row, queryId);
    sourceId = reader.read<int>(QStringLiteral("sourceId"), -1);
    title = reader.read<QString>(QStringLiteral("title"), QString());
    icon = reader.read<QString>(QStringLiteral("icon"), QString());
    author = reader.read<QString>(QStringLiteral("author"), QString());
    timestamp = reader.read<QDateTime>(QStringLiteral("timestamp"), QDateTime());
    return reader.allRead();
}

template <>
const RecordTable &IModel<int, SourceField>::table()
{
    using F = SourceField;
    static const RecordTable table = RecordTable(QStringLiteral("Source"), QStringLiteral("tbl_source"),
                                                 QStringLiteral("tbl_source"))
            .field(int(F::SourceId), QStringLiteral("sourceId"), QStringLiteral("INTEGER"), -1, RecordTable::Key)
            .field(int(F::Title), QStringLiteral("title"), QStringLiteral("TEXT"))
            .field(int(F::Icon), QStringLiteral("icon"), QStringLiteral("TEXT"))
            .field(int(F::Author), QStringLiteral("author"), QStringLiteral("TEXT"))
            .field(int(F::Timestamp), QStringLiteral("timestamp"), QStringLiteral("DATETIME"));
    return table;
}

Source::Source() : d(new SourceData) {}

Source::Source(const QSqlRecord &row, const QString &queryId) : d(new SourceData)
{
    setReadFromRow(d->fromSqlRecord(row, queryId));
}

Source::Source(const Source &other) = default;
Source &Source::operator=(const Source &other) = default;
Source::~Source() = default;

QVariant Source::fieldValue(int field, bool forSaving) const
{
    switch (SourceField(field)) {
    case SourceField::SourceId: return d->sourceId;
    case SourceField::Title: return d->title;
    case SourceField::Icon: return d->icon;
    case SourceField::Author: return d->author;
    case SourceField::Timestamp: return timestampFieldValue(d->timestamp, forSaving);
    }
    return QVariant();
}

int Source::sourceId() const { return d->sourceId; }
void Source::setSourceId(int value) { setIfChanged(d, &SourceData::sourceId, value); }
QString Source::title() const { return d->title; }
void Source::setTitle(const QString &value) { setIfChanged(d, &SourceData::title, value); }
QString Source::icon() const { return d->icon; }
void Source::setIcon(const QString &value) { setIfChanged(d, &SourceData::icon, value); }
QString Source::author() const { return d->author; }
void Source::setAuthor(const QString &value) { setIfChanged(d, &SourceData::author, value); }
QDateTime Source::timestamp() const { return d->timestamp; }
void Source::setTimestamp(const QDateTime &value) { setIfChanged(d, &SourceData::timestamp, value); }

QList<Source> Source::findAll(QSqlDatabase db)
{
    return findAllAs<Source>(db);
}

Source Source::findById(int id)
{
    return findByIdAs<Source>(id, QSqlDatabase());
}
