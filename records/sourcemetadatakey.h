#pragma once

#include "imodel.h"
#include "recordguid.h"

#include <QMetaType>
#include <QSharedDataPointer>

enum class SourceMetadataKeyField {
    KeyId = 257,
    MultipleChoice,
    SortValuesAlphabetically,
    Key,
};

class SourceMetadataKeyData;

// A named property that sources can have, with its two switches.
class SourceMetadataKey : public IModel<int, SourceMetadataKeyField>
{
    Q_GADGET
    Q_PROPERTY(int keyId READ keyId WRITE setKeyId)
    Q_PROPERTY(bool multipleChoice READ multipleChoice WRITE setMultipleChoice)
    Q_PROPERTY(bool sortValuesAlphabetically READ sortValuesAlphabetically WRITE setSortValuesAlphabetically)
    Q_PROPERTY(QString key READ key WRITE setKey)

public:
    SourceMetadataKey();
    SourceMetadataKey(const QSqlRecord &row, const QString &queryId);
    SourceMetadataKey(const SourceMetadataKey &other);
    SourceMetadataKey &operator=(const SourceMetadataKey &other);
    ~SourceMetadataKey() override;

    // A key is usable by its text alone, before it has an id.
    bool isValid() const override { return !key().isEmpty(); }
    int id() const override { return keyId(); }
    QVariant fieldValue(int field, bool forSaving = false) const override;

    int keyId() const;
    void setKeyId(int value);
    // Whether a source may hold several values of the key.
    bool multipleChoice() const;
    void setMultipleChoice(bool value);
    // Whether the key's values are listed by value rather than by value id.
    bool sortValuesAlphabetically() const;
    void setSortValuesAlphabetically(bool value);
    QString key() const;
    void setKey(const QString &value);

    RecordGuid &guid() { return m_guid; }
    const RecordGuid &guid() const { return m_guid; }

    static QList<SourceMetadataKey> findAll(QSqlDatabase db = QSqlDatabase());

private:
    QSharedDataPointer<SourceMetadataKeyData> d;
    RecordGuid m_guid;
};

template <>
const RecordTable &IModel<int, SourceMetadataKeyField>::table();

Q_DECLARE_METATYPE(SourceMetadataKey)
