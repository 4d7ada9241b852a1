#pragma once

#include "imodel.h"

#include <QMetaType>
#include <QSharedDataPointer>

enum class PreferenceField {
    Key = 257,
    Value,
};

class PreferenceData;

// One setting stored in the project file. The value goes into a text column: numbers
// and booleans (bound as 1 or 0) come back as their text.
class Preference : public IModel<QString, PreferenceField>
{
    Q_GADGET
    Q_PROPERTY(QString key READ key WRITE setKey)
    Q_PROPERTY(QVariant value READ value WRITE setValue)

public:
    Preference();
    Preference(const QString &key, const QVariant &value);
    Preference(const QSqlRecord &row, const QString &queryId);
    Preference(const Preference &other);
    Preference &operator=(const Preference &other);
    ~Preference() override;

    // Found means a non-empty key, even with an empty value.
    bool isValid() const override { return !key().isEmpty(); }
    QString id() const override { return key(); }
    QVariant fieldValue(int field, bool forSaving = false) const override;
    bool replaceOnSave() const override { return true; }

    QString key() const;
    void setKey(const QString &value);
    QVariant value() const;
    void setValue(const QVariant &value);

    // Keys match exactly, with case. Not found: a default record (empty key, saved false).
    static Preference findById(const QString &key, QSqlDatabase db = QSqlDatabase());

private:
    QSharedDataPointer<PreferenceData> d;
};

template <>
const RecordTable &IModel<QString, PreferenceField>::table();

// A missing preference is answered with the caller's default, never with a shared empty record.
template <>
const Preference &emptyRecord<Preference>() = delete;

Q_DECLARE_METATYPE(Preference)
