#pragma once

#include "imodel.h"

#include <QMetaType>
#include <QSharedDataPointer>

enum class SourceMetadataValueField {
    ValueId = 257,
    KeyId,
    Value,
};

class SourceMetadataValueData;

// One value a metadata key can take, shared by every source given it.
class SourceMetadataValue : public IModel<int, SourceMetadataValueField>
{
    Q_GADGET
    Q_PROPERTY(int valueId READ valueId WRITE setValueId)
    Q_PROPERTY(int keyId READ keyId WRITE setKeyId)
    Q_PROPERTY(QVariant value READ value WRITE setValue)

public:
    SourceMetadataValue();
    SourceMetadataValue(int valueId, int keyId, const QVariant &value);
    SourceMetadataValue(const QSqlRecord &row, const QString &queryId);
    SourceMetadataValue(const SourceMetadataValue &other);
    SourceMetadataValue &operator=(const SourceMetadataValue &other);
    ~SourceMetadataValue() override;

    bool isValid() const override { return keyId() > 0 && value().isValid(); }
    int id() const override { return valueId(); }
    QVariant fieldValue(int field, bool forSaving = false) const override;

    int valueId() const;
    void setValueId(int value);
    int keyId() const;
    void setKeyId(int value);
    // Held as given; stored in a text column, so it reads back as text.
    QVariant value() const;
    void setValue(const QVariant &value);

    static QList<SourceMetadataValue> findAll(QSqlDatabase db = QSqlDatabase());
    static SourceMetadataValue findById(int id);

private:
    QSharedDataPointer<SourceMetadataValueData> d;
};

template <>
const RecordTable &IModel<int, SourceMetadataValueField>::table();

Q_DECLARE_METATYPE(SourceMetadataValue)
