#include "preference.h"

#include "readsqlfield.h"
#include "setifchanged.h"

class PreferenceData : public QSharedData
{
public:
    bool fromSqlRecord(const QSqlRecord &row, const QString &queryId);

    QString key;
    QVariant value;
};

bool PreferenceData::fromSqlRecord(const QSqlRecord &row, const QString &queryId)
{
    RowReader reader(row, queryId);
    key = reader.read<QString>(QStringLiteral("key"), QString());
    value = reader.read<QVariant>(QStringLiteral("value"), QVariant());
    return reader.allRead();
}

template <>
const RecordTable &IModel<QString, PreferenceField>::table()
{
    using F = PreferenceField;
    static const RecordTable table = RecordTable(QStringLiteral("Preference"), QStringLiteral("tbl_preference"),
                                                 QStringLiteral("tbl_preference"))
            .field(int(F::Key), QStringLiteral("key"), QStringLiteral("TEXT"), QVariant(), RecordTable::Key)
            .field(int(F::Value), QStringLiteral("value"), QStringLiteral("TEXT"));
    return table;
}

Preference::Preference() : d(new PreferenceData) {}

Preference::Preference(const QString &key, const QVariant &value) : d(new PreferenceData)
{
    d->key = key;
    d->value = value;
}

Preference::Preference(const QSqlRecord &row, const QString &queryId) : d(new PreferenceData)
{
    setReadFromRow(d->fromSqlRecord(row, queryId));
}

Preference::Preference(const Preference &other) = default;
Preference &Preference::operator=(const Preference &other) = default;

Preference::~Preference()
{
    logDestruction(Q_FUNC_INFO);
}

QVariant Preference::fieldValue(int field, bool) const
{
    switch (PreferenceField(field)) {
    case PreferenceField::Key: return d->key;
    case PreferenceField::Value: return d->value;
    }
    return QVariant();
}

QString Preference::key() const { return d->key; }
void Preference::setKey(const QString &value) { setIfChanged(d, &PreferenceData::key, value); }
QVariant Preference::value() const { return d->value; }
void Preference::setValue(const QVariant &value) { setIfChanged(d, &PreferenceData::value, value); }

Preference Preference::findById(const QString &key, QSqlDatabase db)
{
    return findByIdAs<Preference>(key, db);
}
