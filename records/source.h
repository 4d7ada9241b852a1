#pragma once

#include "imodel.h"
#include "recordguid.h"

#include <QDateTime>
#include <QMetaType>
#include <QSharedDataPointer>

enum class SourceField {
    SourceId = 257,
    Title,
    Icon,
    Author,
    Timestamp,
};

class SourceData;

// One document of a project; its text lives in its answers, one per question.
class Source : public IModel<int, SourceField>
{
    Q_GADGET
    Q_PROPERTY(int sourceId READ sourceId WRITE setSourceId)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString icon READ icon WRITE setIcon)
    Q_PROPERTY(QString author READ author WRITE setAuthor)
    Q_PROPERTY(QDateTime timestamp READ timestamp WRITE setTimestamp)

public:
    Source();
    Source(const QSqlRecord &row, const QString &queryId);
    Source(const Source &other);
    Source &operator=(const Source &other);
    ~Source() override;

    bool isValid() const override { return sourceId() > 0 && IModel::isValid(); }
    int id() const override { return sourceId(); }
    QVariant fieldValue(int field, bool forSaving = false) const override;

    int sourceId() const;
    void setSourceId(int value);
    QString title() const;
    void setTitle(const QString &value);
    QString icon() const;
    void setIcon(const QString &value);
    QString author() const;
    void setAuthor(const QString &value);
    QDateTime timestamp() const;
    void setTimestamp(const QDateTime &value);

    RecordGuid &guid() { return m_guid; }
    const RecordGuid &guid() const { return m_guid; }

    static QList<Source> findAll(QSqlDatabase db = QSqlDatabase());
    static Source findById(int id);

private:
    QSharedDataPointer<SourceData> d;
    RecordGuid m_guid;
};

template <>
const RecordTable &IModel<int, SourceField>::table();

Q_DECLARE_METATYPE(Source)
