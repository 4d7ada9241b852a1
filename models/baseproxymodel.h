#pragma once

#include <QSortFilterProxyModel>
#include <QVariantList>
#include <QVariantMap>

// The sort-and-filter proxy that QML puts in front of a list model, with row look-ups
// that hand rows to QML as maps keyed by role name.
class BaseProxyModel : public QSortFilterProxyModel
{
    Q_OBJECT

public:
    explicit BaseProxyModel(QObject *parent = nullptr);

    // Every role of the proxy's row, keyed by role name; empty for a row out of range.
    Q_INVOKABLE QVariantMap get(int index) const;
    // get() of every row, in the order the proxy shows them.
    Q_INVOKABLE QVariantList getAllItems() const;
};
