#pragma once

#include "baseproxymodel.h"
#include "sourcemetadatakey.h"

#include <QString>
#include <QVariantList>

// The project's metadata keys for a view, in the key model's order until a sort type is
// chosen.
class SourceMetadataKeyProxyModel : public BaseProxyModel
{
    Q_OBJECT
    Q_PROPERTY(SortType sortType READ sortType WRITE setSortType NOTIFY sortTypeChanged)

public:
    enum SortType {
        SortDefault = 0,
        SortAlphaNumericAscending = 1,
        SortAlphaNumericDescending = 2,
    };
    Q_ENUM(SortType)

    explicit SourceMetadataKeyProxyModel(QObject *parent = nullptr);

    SortType sortType() const { return m_sortType; }
    void setSortType(SortType sortType);

    Q_INVOKABLE bool hasKey(const QString &key) const;
    // The id of the key with that name in the last row that has it; -1 when none has.
    Q_INVOKABLE int findKeyId(const QString &key) const;
    // A copy of the key record; the empty key when there is none.
    Q_INVOKABLE SourceMetadataKey findKeyWithId(int keyId) const;
    // The sort types as {"name", "value"} maps, for a drop-down.
    Q_INVOKABLE QVariantList getSortTypesDropDown() const;

signals:
    void sortTypeChanged();

private:
    // The proxy row of the last key with that name, or -1.
    int lastRowWithKey(const QString &key) const;

    SortType m_sortType = SortDefault;
};
