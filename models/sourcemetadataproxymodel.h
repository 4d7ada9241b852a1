#pragma once

#include "baseproxymodel.h"

// The metadata links of one source and key for a view; all links while both ids are 0,
// none while only one of them is set.
class SourceMetadataProxyModel : public BaseProxyModel
{
    Q_OBJECT
    Q_PROPERTY(int sourceId READ sourceId WRITE setSourceId NOTIFY sourceIdChanged)
    Q_PROPERTY(int keyId READ keyId WRITE setKeyId NOTIFY keyIdChanged)

public:
    explicit SourceMetadataProxyModel(QObject *parent = nullptr);

    int sourceId() const { return m_sourceId; }
    void setSourceId(int sourceId);
    int keyId() const { return m_keyId; }
    void setKeyId(int keyId);

signals:
    void sourceIdChanged();
    void keyIdChanged();

protected:
    bool filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const override;

private:
    int m_sourceId = 0;
    int m_keyId = 0;
};
