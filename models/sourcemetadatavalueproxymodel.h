#pragma once

#include "baseproxymodel.h"
#include "sourcemetadatavalue.h"

#include <QVariant>

// The values of one metadata key (of all keys while keyId is 0) for a view, by id or
// alphabetically.
class SourceMetadataValueProxyModel : public BaseProxyModel
{
    Q_OBJECT
    Q_PROPERTY(int keyId READ keyId WRITE setKeyId NOTIFY keyIdChanged)
    Q_PROPERTY(bool sortAlphabetically READ sortAlphabetically WRITE setSortAlphabetically NOTIFY
                       sortAlphabeticallyChanged)

public:
    explicit SourceMetadataValueProxyModel(QObject *parent = nullptr);

    int keyId() const { return m_keyId; }
    void setKeyId(int keyId);
    bool sortAlphabetically() const { return m_sortAlphabetically; }
    void setSortAlphabetically(bool sortAlphabetically);

    // Whether a listed value equals the value.
    Q_INVOKABLE bool hasValue(const QVariant &value) const;
    // A copy of the value record with that value id; the empty value when there is none.
    Q_INVOKABLE SourceMetadataValue findValueWithId(int valueId) const;

signals:
    void keyIdChanged();
    void sortAlphabeticallyChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_keyId = 0;
    bool m_sortAlphabetically = false;
};
