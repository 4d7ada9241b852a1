import QtQuick 2.12
import "../singletons"

// One way of arranging the zelbis on the canvas: ticked, and not offered again, while it
// is the current one.
ExclusiveMenuItem {
    id: item

    property int sortType
    property bool autoArrange: true

    current: CentralManager.zelbisOrderField === sortType && CentralManager.autoArrangeZelbis === autoArrange
    enabled: !current && !CentralManager.showingOverlapOrHierarchy
    onTriggered: CentralManager.setZelbiAutoArrangeMode(autoArrange, sortType)
}
