import QtQuick 2.12
import Velkaro 1.4
import "../singletons"

// The children of a circle, spread on an ellipse around it while it is expanded. Closed,
// the ring is small and hidden, so the trackers never find its circles.
PathView {
    id: ring

    property Item canvas: null
    property Item parentCircle: null
    // The level of the circles on this ring; the trackers search a ring only for them.
    property int pathLevel: 1
    property bool expanded: false
    readonly property bool open: expanded && count > 0
    readonly property real __parentWidth: parentCircle ? parentCircle.width : 0

    width: __parentWidth * (open ? (count > 7 ? 3 : 2.1) : 1.2)
    height: width
    visible: open
    interactive: false
    model: ZelbiProxyModel {
        parentZelbiId: ring.parentCircle ? ring.parentCircle.zelbiId : -1
    }
    path: Ellipse {
        w: ring.width
        h: ring.height
    }

    Behavior on width {
        enabled: CentralManager.animationsOn
        NumberAnimation { duration: 200 }
    }
}
