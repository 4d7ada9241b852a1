#include "sourcemetadatavalue.h"

#include "readsqlfield.h"
#include "setifchanged.h"

class SourceMetadataValueData : public QSharedData
{
public:
    bool fromSqlRecord(const QSqlRecord &row, const QString &queryId);

    int valueId = -1;
    int keyId = -1;
    QVariant value;
};

bool SourceMetadataValueData::fromSqlRecord(const QSqlRecord &row, const QString &queryId)
{
    RowReader reader(row, queryId);
    valueId = reader.read<int>(QStringLiteral("valueId"), -1);
    keyId = reader.read<int>(QStringLiteral("keyId"), -1);
    value = reader.read<QVariant>(QStringLiteral("value"), QVariant());
    return reader.allRead();
}

template <>
const RecordTable &IModel<int, SourceMetadataValueField>::table()
{
    using F = SourceMetadataValueField;
    static const RecordTable table = RecordTable(QStringLiteral("SourceMetadataValue"),
                                                 QStringLiteral("tbl_source_metadata_value"),
                                                 QStringLiteral("tbl_source_metadata_value"))
            .field(int(F::ValueId), QStringLiteral("valueId"), QStringLiteral("INTEGER"), -1, RecordTable::Key)
            .field(int(F::KeyId), QStringLiteral("keyId"), QStringLiteral("INTEGER"), -1)
            .field(int(F::Value), QStringLiteral("value"), QStringLiteral("TEXT"));
    return table;
}

SourceMetadataValue::SourceMetadataValue() : d(new SourceMetadataValueData) {}

SourceMetadataValue::SourceMetadataValue(int valueId, int keyId, const QVariant &value)
    : d(new SourceMetadataValueData)
{
    d->valueId = valueId;
    d->keyId = keyId;
    d->value = value;
}

SourceMetadataValue::SourceMetadataValue(const QSqlRecord &row, const QString &queryId)
    : d(new SourceMetadataValueData)
{
    setReadFromRow(d->fromSqlRecord(row, queryId));
}

SourceMetadataValue::SourceMetadataValue(const SourceMetadataValue &other) = default;
SourceMetadataValue &SourceMetadataValue::operator=(const SourceMetadataValue &other) = default;
SourceMetadataValue::~SourceMetadataValue() = default;

QVariant SourceMetadataValue::fieldValue(int field, bool) const
{
    switch (SourceMetadataValueField(field)) {
    case SourceMetadataValueField::ValueId: return d->valueId;
    case SourceMetadataValueField::KeyId: return d->keyId;
    case SourceMetadataValueField::Value: return d->value;
    }
    return QVariant();
}

int SourceMetadataValue::valueId() const { return d->valueId; }
void SourceMetadataValue::setValueId(int value) { setIfChanged(d, &SourceMetadataValueData::valueId, value); }
int SourceMetadataValue::keyId() const { return d->keyId; }
void SourceMetadataValue::setKeyId(int value) { setIfChanged(d, &SourceMetadataValueData::keyId, value); }
QVariant SourceMetadataValue::value() const { return d->value; }
void SourceMetadataValue::setValue(const QVariant &value) { setIfChanged(d, &SourceMetadataValueData::value, value); }

QList<SourceMetadataValue> SourceMetadataValue::findAll(QSqlDatabase db)
{
    return findAllAs<SourceMetadataValue>(db);
}

SourceMetadataValue SourceMetadataValue::findById(int id)
{
    return findByIdAs<SourceMetadataValue>(id, QSqlDatabase());
}
