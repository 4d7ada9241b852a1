#pragma once

#include <QMap>
#include <QString>
#include <QVariant>

// The definition of one record field: its column, its property and role name, and how
// the schema declares it. Every record type keeps one static table of these.
class FieldInfo
{
public:
    // The "not found" value of a lookup.
    FieldInfo();
    FieldInfo(int kind, const QString &sqlType, const QString &propertyName, const QString &columnName,
              bool primaryKey, bool keyFlag, bool viewOnly, bool transient, const QVariant &defaultValue);

    QString columnName;
    QString propertyName;
    bool keyFlag = false;
    bool primaryKey = false;
    bool viewOnly = false;  // in the view, not in the table
    bool transient = true;  // in memory only
    QVariant defaultValue;
    bool defined = false;
    int kind = 0;
    QString sqlType;
};

// Field number (the record's field enumeration value) -> definition, in field order.
using FieldInfoMap = QMap<int, FieldInfo>;
