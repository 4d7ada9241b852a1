#pragma once

#include "imodel.h"

#include <QMetaType>
#include <QSharedDataPointer>

enum class ZelbiGroupField {
    Id = 257,
    GroupId,
    ZelbiId,
};

class ZelbiGroupData;

// One membership of a zelbi in a group. The group's id is stored in the column "level".
class ZelbiGroup : public IModel<int, ZelbiGroupField>
{
    Q_GADGET
    Q_PROPERTY(int id READ id WRITE setId)
    Q_PROPERTY(int groupId READ groupId WRITE setGroupId)
    Q_PROPERTY(int zelbiId READ zelbiId WRITE setZelbiId)

public:
    ZelbiGroup();
    ZelbiGroup(const QSqlRecord &row, const QString &queryId);
    ZelbiGroup(const ZelbiGroup &other);
    ZelbiGroup &operator=(const ZelbiGroup &other);
    ~ZelbiGroup() override;

    // A membership is usable by the two ids it joins, whatever its own.
    bool isValid() const override { return groupId() > 0 && zelbiId() > 0; }
    int id() const override;
    QVariant fieldValue(int field, bool forSaving = false) const override;

    void setId(int value);
    int groupId() const;
    void setGroupId(int value);
    int zelbiId() const;
    void setZelbiId(int value);

    static QList<ZelbiGroup> findAll(QSqlDatabase db = QSqlDatabase());

private:
    QSharedDataPointer<ZelbiGroupData> d;
};

template <>
const RecordTable &IModel<int, ZelbiGroupField>::table();

Q_DECLARE_METATYPE(ZelbiGroup)
