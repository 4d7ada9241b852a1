#pragma once

#include "imodel.h"
#include "recordguid.h"

#include <QDateTime>
#include <QMetaType>
#include <QSharedDataPointer>

enum class SourceMetadataField {
    MetadataId = 257,
    SourceId,
    KeyId,
    ValueId,
    Author,
    Timestamp,
};

class SourceMetadataData;

// Gives one source one value of one metadata key.
class SourceMetadata : public IModel<int, SourceMetadataField>
{
    Q_GADGET
    Q_PROPERTY(int metadataId READ metadataId WRITE setMetadataId)
    Q_PROPERTY(int sourceId READ sourceId WRITE setSourceId)
    Q_PROPERTY(int keyId READ keyId WRITE setKeyId)
    Q_PROPERTY(int valueId READ valueId WRITE setValueId)
    Q_PROPERTY(QString author READ author WRITE setAuthor)
    Q_PROPERTY(QDateTime timestamp READ timestamp WRITE setTimestamp)

public:
    SourceMetadata();
    SourceMetadata(int metadataId, int sourceId, int keyId, int valueId, const QString &author,
                   const QDateTime &timestamp);
    SourceMetadata(const QSqlRecord &row, const QString &queryId);
    SourceMetadata(const SourceMetadata &other);
    SourceMetadata &operator=(const SourceMetadata &other);
    ~SourceMetadata() override;

    // A link is usable by the three ids it joins, before it has an id of its own.
    bool isValid() const override { return sourceId() > 0 && keyId() > 0 && valueId() > 0; }
    int id() const override { return metadataId(); }
    QVariant fieldValue(int field, bool forSaving = false) const override;

    int metadataId() const;
    void setMetadataId(int value);
    int sourceId() const;
    void setSourceId(int value);
    int keyId() const;
    void setKeyId(int value);
    int valueId() const;
    void setValueId(int value);
    QString author() const;
    void setAuthor(const QString &value);
    QDateTime timestamp() const;
    void setTimestamp(const QDateTime &value);

    RecordGuid &guid() { return m_guid; }
    const RecordGuid &guid() const { return m_guid; }

    static QList<SourceMetadata> findAll(QSqlDatabase db = QSqlDatabase());

private:
    QSharedDataPointer<SourceMetadataData> d;
    RecordGuid m_guid;
};

template <>
const RecordTable &IModel<int, SourceMetadataField>::table();

Q_DECLARE_METATYPE(SourceMetadata)
