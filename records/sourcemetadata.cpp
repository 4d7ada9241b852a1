#include "sourcemetadata.h"

#include "readsqlfield.h"
#include "setifchanged.h"

class SourceMetadataData : public QSharedData
{
public:
    bool fromSqlRecord(const QSqlRecord &row, const QString &queryId);

    int metadataId = -1;
    int sourceId = -1;
    int keyId = -1;
    int valueId = -1;
    QString author;
    QDateTime timestamp;
};

bool SourceMetadataData::fromSqlRecord(const QSqlRecord &row, const QString &queryId)
{
    RowReader reader(row, queryId);
    metadataId = reader.read<int>(QStringLiteral("metadataId"), -1);
    sourceId = reader.read<int>(QStringLiteral("sourceId"), -1);
    keyId = reader.read<int>(QStringLiteral("keyId"), -1);
    valueId = reader.read<int>(QStringLiteral("valueId"), -1);
    author = reader.read<QString>(QStringLiteral("author"), QString());
    timestamp = reader.read<QDateTime>(QStringLiteral("timestamp"), QDateTime());
    return reader.allRead();
}

template <>
const RecordTable &IModel<int, SourceMetadataField>::table()
{
    using F = SourceMetadataField;
    static const RecordTable table = RecordTable(QStringLiteral("SourceMetadata"),
                                                 QStringLiteral("tbl_source_metadata"),
                                                 QStringLiteral("tbl_source_metadata"))
            .field(int(F::MetadataId), QStringLiteral("metadataId"), QStringLiteral("INTEGER"), -1, RecordTable::Key)
            .field(int(F::SourceId), QStringLiteral("sourceId"), QStringLiteral("INTEGER"), -1)
            .field(int(F::KeyId), QStringLiteral("keyId"), QStringLiteral("INTEGER"), -1)
            .field(int(F::ValueId), QStringLiteral("valueId"), QStringLiteral("INTEGER"), -1)
            .field(int(F::Author), QStringLiteral("author"), QStringLiteral("TEXT"))
            .field(int(F::Timestamp), QStringLiteral("timestamp"), QStringLiteral("DATETIME"));
    return table;
}

SourceMetadata::SourceMetadata() : d(new SourceMetadataData) {}

SourceMetadata::SourceMetadata(int metadataId, int sourceId, int keyId, int valueId, const QString &author,
                               const QDateTime &timestamp)
    : d(new SourceMetadataData)
{
    d->metadataId = metadataId;
    d->sourceId = sourceId;
    d->keyId = keyId;
    d->valueId = valueId;
    d->author = author;
    d->timestamp = timestamp;
}

SourceMetadata::SourceMetadata(const QSqlRecord &row, const QString &queryId) : d(new SourceMetadataData)
{
    setReadFromRow(d->fromSqlRecord(row, queryId));
}

SourceMetadata::SourceMetadata(const SourceMetadata &other) = default;
SourceMetadata &SourceMetadata::operator=(const SourceMetadata &other) = default;
SourceMetadata::~SourceMetadata() = default;

QVariant SourceMetadata::fieldValue(int field, bool forSaving) const
{
    switch (SourceMetadataField(field)) {
    case SourceMetadataField::MetadataId: return d->metadataId;
    case SourceMetadataField::SourceId: return d->sourceId;
    case SourceMetadataField::KeyId: return d->keyId;
    case SourceMetadataField::ValueId: return d->valueId;
    case SourceMetadataField::Author: return d->author;
    case SourceMetadataField::Timestamp: return timestampFieldValue(d->timestamp, forSaving);
    }
    return QVariant();
}

int SourceMetadata::metadataId() const { return d->metadataId; }
void SourceMetadata::setMetadataId(int value) { setIfChanged(d, &SourceMetadataData::metadataId, value); }
int SourceMetadata::sourceId() const { return d->sourceId; }
void SourceMetadata::setSourceId(int value) { setIfChanged(d, &SourceMetadataData::sourceId, value); }
int SourceMetadata::keyId() const { return d->keyId; }
void SourceMetadata::setKeyId(int value) { setIfChanged(d, &SourceMetadataData::keyId, value); }
int SourceMetadata::valueId() const { return d->valueId; }
void SourceMetadata::setValueId(int value) { setIfChanged(d, &SourceMetadataData::valueId, value); }
QString SourceMetadata::author() const { return d->author; }
void SourceMetadata::setAuthor(const QString &value) { setIfChanged(d, &SourceMetadataData::author, value); }
QDateTime SourceMetadata::timestamp() const { return d->timestamp; }
void SourceMetadata::setTimestamp(const QDateTime &value) { setIfChanged(d, &SourceMetadataData::timestamp, value); }

QList<SourceMetadata> SourceMetadata::findAll(QSqlDatabase db)
{
    return findAllAs<SourceMetadata>(db);
}
