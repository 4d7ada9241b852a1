import QtQuick 2.12

// A top-level circle. It is dragged itself (keys "circle" and "zelbi", hot spot at its
// centre); the drop tracker nests it under the circle it is dropped on.
CircleZelbiBase {
    id: circle

    level: 0

    Drag.active: isDragging
    Drag.keys: ["circle", "zelbi"]
    Drag.hotSpot.x: width / 2
    Drag.hotSpot.y: height / 2
}
