import QtQuick 2.12

// The copy of a child circle that is dragged out of its ring: dropped on another circle
// it nests the zelbi there, dropped on empty canvas it makes the zelbi a top-level one.
CircleZelbiBase {
    id: copy

    type: "reparent"
    opacity: 0
    Component.onCompleted: opacity = 0.8

    Drag.active: isDragging
    Drag.keys: ["circle", "zelbi", "reparent"]
    Drag.hotSpot.x: width / 2
    Drag.hotSpot.y: height / 2

    Behavior on opacity { NumberAnimation { duration: 200 } }
}
