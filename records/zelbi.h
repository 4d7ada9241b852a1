#pragma once

#include "imodel.h"
#include "recordguid.h"

#include <QColor>
#include <QDateTime>
#include <QMetaType>
#include <QSharedDataPointer>

enum class ZelbiField {
    ZelbiId = 257,
    ParentZelbiId,
    Color,
    Title,
    Description,
    Timestamp,
    Author,
    X,
    Y,
    Visible,
};

class ZelbiData;

// A named, coloured theme that text is coded with; drawn as a circle, nestable.
class Zelbi : public IModel<int, ZelbiField>
{
    Q_GADGET
    Q_PROPERTY(int zelbiId READ zelbiId WRITE setZelbiId)
    Q_PROPERTY(int parentZelbiId READ parentZelbiId WRITE setParentZelbiId)
    Q_PROPERTY(QColor color READ color WRITE setColor)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(QString description READ description WRITE setDescription)
    Q_PROPERTY(QDateTime timestamp READ timestamp WRITE setTimestamp)
    Q_PROPERTY(QString author READ author WRITE setAuthor)
    Q_PROPERTY(int x READ x WRITE setX)
    Q_PROPERTY(int y READ y WRITE setY)
    Q_PROPERTY(bool visible READ visible)

public:
    Zelbi();
    Zelbi(int zelbiId, int parentZelbiId, const QColor &color, const QString &title, const QString &description,
          const QDateTime &timestamp, const QString &author, int x, int y);
    Zelbi(const QSqlRecord &row, const QString &queryId);
    Zelbi(const Zelbi &other);
    Zelbi &operator=(const Zelbi &other);
    ~Zelbi() override;

    bool isValid() const override { return zelbiId() > 0; }
    int id() const override { return zelbiId(); }
    QVariant fieldValue(int field, bool forSaving = false) const override;
    bool replaceOnSave() const override { return true; }

    int zelbiId() const;
    void setZelbiId(int value);
    int parentZelbiId() const;
    void setParentZelbiId(int value);
    QColor color() const;
    void setColor(const QColor &value);
    QString title() const;
    void setTitle(const QString &value);
    QString description() const;
    void setDescription(const QString &value);
    QDateTime timestamp() const;
    void setTimestamp(const QDateTime &value);
    QString author() const;
    void setAuthor(const QString &value);
    int x() const;
    void setX(int value);
    int y() const;
    void setY(int value);

    // Shown only while neither the list's filters nor its title filter hide it.
    bool visible() const;
    void setFilterVisible(bool value);
    void setTitleFilterVisible(bool value);

    RecordGuid &guid() { return m_guid; }
    const RecordGuid &guid() const { return m_guid; }

    static QList<Zelbi> findAll(QSqlDatabase db = QSqlDatabase());
    static Zelbi findById(int id);

private:
    QSharedDataPointer<ZelbiData> d;
    RecordGuid m_guid;
};

template <>
const RecordTable &IModel<int, ZelbiField>::table();

Q_DECLARE_METATYPE(Zelbi)
