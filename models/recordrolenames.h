#pragma once

#include <QByteArray>
#include <QHash>

// One item-model role per record field: the field number is the role, the field's
// property name its role name. Built once per record type, on first use.
template <class T>
const QHash<int, QByteArray> &recordRoleNames()
{
    static const QHash<int, QByteArray> names = [] {
        QHash<int, QByteArray> table;
        const auto &fields = T::fieldInfos();
        for (auto it = fields.cbegin(); it != fields.cend(); ++it)
            table.insert(it.key(), it->propertyName.toUtf8());
        return table;
    }();
    return names;
}

// A record type's role names followed by a model's own roles.
template <class T>
QHash<int, QByteArray> recordRoleNamesWith(const QHash<int, QByteArray> &extra)
{
    QHash<int, QByteArray> names = recordRoleNames<T>();
    for (auto it = extra.cbegin(); it != extra.cend(); ++it)
        names.insert(it.key(), it.value());
    return names;
}
