#pragma once

#include "imodel.h"

#include <QMetaType>
#include <QSharedDataPointer>

enum class GroupField {
    GroupId = 257,
    Title,
    Visible,
};

class GroupData;

// A named set of zelbis. Its table keeps the older column names "level" and
// "levelDescription"; in memory and in QML the fields are groupId and title.
class Group : public IModel<int, GroupField>
{
    Q_GADGET
    Q_PROPERTY(int groupId READ groupId WRITE setGroupId)
    Q_PROPERTY(QString title READ title WRITE setTitle)
    Q_PROPERTY(bool visible READ visible WRITE setVisible)

public:
    Group();
    Group(const QSqlRecord &row, const QString &queryId);
    Group(const Group &other);
    Group &operator=(const Group &other);
    ~Group() override;

    bool isValid() const override { return !title().isEmpty() && groupId() > 0; }
    int id() const override { return groupId(); }
    QVariant fieldValue(int field, bool forSaving = false) const override;

    int groupId() const;
    void setGroupId(int value);
    QString title() const;
    void setTitle(const QString &value);
    // Ticked in the group filter; in memory only, so every group starts unticked,
    // also one read from the file.
    bool visible() const;
    void setVisible(bool value);

    static QList<Group> findAll(QSqlDatabase db = QSqlDatabase());

private:
    QSharedDataPointer<GroupData> d;
};

template <>
const RecordTable &IModel<int, GroupField>::table();

Q_DECLARE_METATYPE(Group)
