#include "sourcemetadatakey.h"

#include "readsqlfield.h"
#include "setifchanged.h"

class SourceMetadataKeyData : public QSharedData
{
public:
    bool fromSqlRecord(const QSqlRecord &row, const QString &queryId);

    int keyId = -1;
    bool multipleChoice = false;
    bool sortValuesAlphabetically = false;
    QString key;
};

bool SourceMetadataKeyData::fromSqlRecord(const QSqlRecord &row, const QString &queryId)
{
    RowReader reader(row, queryId);
    keyId = reader.read<int>(QStringLiteral("keyId"), -1);
    multipleChoice = reader.read<bool>(QStringLiteral("multipleChoice"), false);
    sortValuesAlphabetically = reader.read<bool>(QStringLiteral("sortValuesAlphabetically"), false);
    key = reader.read<QString>(QStringLiteral("key"), QString());
    return reader.allRead();
}

// The switches are INTEGER columns: booleans bound into them land as 1 and 0.
template <>
const RecordTable &IModel<int, SourceMetadataKeyField>::table()
{
    using F = SourceMetadataKeyField;
    static const RecordTable table = RecordTable(QStringLiteral("SourceMetadataKey"),
                                                 QStringLiteral("tbl_source_metadata_key"),
                                                 QStringLiteral("tbl_source_metadata_key"))
            .field(int(F::KeyId), QStringLiteral("keyId"), QStringLiteral("INTEGER"), -1, RecordTable::Key)
            .field(int(F::MultipleChoice), QStringLiteral("multipleChoice"), QStringLiteral("INTEGER"), false)
            .field(int(F::SortValuesAlphabetically), QStringLiteral("sortValuesAlphabetically"),
                   QStringLiteral("INTEGER"), false)
            .field(int(F::Key), QStringLiteral("key"), QStringLiteral("TEXT"));
    return table;
}

SourceMetadataKey::SourceMetadataKey() : d(new SourceMetadataKeyData) {}

SourceMetadataKey::SourceMetadataKey(const QSqlRecord &row, const QString &queryId) : d(new SourceMetadataKeyData)
{
    setReadFromRow(d->fromSqlRecord(row, queryId));
}

SourceMetadataKey::SourceMetadataKey(const SourceMetadataKey &other) = default;
SourceMetadataKey &SourceMetadataKey::operator=(const SourceMetadataKey &other) = default;
SourceMetadataKey::~SourceMetadataKey() = default;

QVariant SourceMetadataKey::fieldValue(int field, bool) const
{
    switch (SourceMetadataKeyField(field)) {
    case SourceMetadataKeyField::KeyId: return d->keyId;
    case SourceMetadataKeyField::MultipleChoice: return d->multipleChoice;
    case SourceMetadataKeyField::SortValuesAlphabetically: return d->sortValuesAlphabetically;
    case SourceMetadataKeyField::Key: return d->key;
    }
    return QVariant();
}

int SourceMetadataKey::keyId() const { return d->keyId; }
void SourceMetadataKey::setKeyId(int value) { setIfChanged(d, &SourceMetadataKeyData::keyId, value); }
bool SourceMetadataKey::multipleChoice() const { return d->multipleChoice; }
void SourceMetadataKey::setMultipleChoice(bool value) { setIfChanged(d, &SourceMetadataKeyData::multipleChoice, value); }
bool SourceMetadataKey::sortValuesAlphabetically() const { return d->sortValuesAlphabetically; }
void SourceMetadataKey::setSortValuesAlphabetically(bool value)
{
    setIfChanged(d, &SourceMetadataKeyData::sortValuesAlphabetically, value);
}
QString SourceMetadataKey::key() const { return d->key; }
void SourceMetadataKey::setKey(const QString &value) { setIfChanged(d, &SourceMetadataKeyData::key, value); }

QList<SourceMetadataKey> SourceMetadataKey::findAll(QSqlDatabase db)
{
    return findAllAs<SourceMetadataKey>(db);
}
