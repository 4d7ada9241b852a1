#include "fieldinfo.h"

FieldInfo::FieldInfo() = default;

FieldInfo::FieldInfo(int kind, const QString &sqlType, const QString &propertyName, const QString &columnName,
                     bool primaryKey, bool keyFlag, bool viewOnly, bool transient, const QVariant &defaultValue)
    : columnName(columnName)
    , propertyName(propertyName)
    , keyFlag(keyFlag)
    , primaryKey(primaryKey)
    , viewOnly(viewOnly)
    , transient(transient)
    , defaultValue(defaultValue)
    , defined(true)
    , kind(kind)
    , sqlType(sqlType)
{
}
