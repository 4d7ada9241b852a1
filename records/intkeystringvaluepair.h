#pragma once

#include <QMetaType>
#include <QObject>
#include <QString>

// A key and its text, as the source list offers its sort modes to QML.
class IntKeyStringValuePair
{
    Q_GADGET
    Q_PROPERTY(int key MEMBER key)
    Q_PROPERTY(QString value MEMBER value)

public:
    IntKeyStringValuePair() = default;
    IntKeyStringValuePair(int key, const QString &value) : key(key), value(value) {}

    bool operator==(const IntKeyStringValuePair &other) const { return key == other.key && value == other.value; }

    int key = 0;
    QString value;
};

Q_DECLARE_METATYPE(IntKeyStringValuePair)
