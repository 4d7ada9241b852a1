#pragma once

#include <QObject>

// The orders QML passes to the proxies and look-ups, addressed through the type name
// (VelkaroQML.ZelbiOrderByTitle). The zelbi orders are the zelbi record's item roles.
class VelkaroQML : public QObject
{
    Q_OBJECT

public:
    enum ZelbiOrder {
        ZelbiOrderNone = 0,
        ZelbiOrderByTitle = 260,
        ZelbiOrderByTimestamp = 262,
        ZelbiOrderManual = 0,
        ZelbiOrderByNumberOfHighlights = 266,
    };
    Q_ENUM(ZelbiOrder)

    enum MetadataKeysOrder {
        MetadataKeyOrderNone = 0,
        MetadataKeyOrderByName = 1,
    };
    Q_ENUM(MetadataKeysOrder)

    enum Order {
        OrderAscending = 0,
        OrderDescending = 1,
    };
    Q_ENUM(Order)

    explicit VelkaroQML(QObject *parent = nullptr);
};
