import QtQuick 2.12
import "../singletons"

// The symbol that stands for a span of text while it is dragged onto the zelbi canvas.
//
// How a drag source uses it (the source panel does exactly this):
//   1. Create it from "qrc:///qml/canvas/TextDragItem.qml" as a child of an item that
//      spans both the source panel and the canvas (the window's content item), with
//      `start`, `length`, `sourceId` and `questionId` of the selected span.
//   2. Call `begin(x, y)` with the pointer position in that parent's coordinates: the
//      symbol centres on the pointer and the drag becomes active, so the canvas's drop
//      tracker (CircleZelbiCanvasDropArea.qml) starts following it.
//   3. On every pointer move call `moveTo(x, y)`; the tracker highlights the circle or the
//      new-zelbi button under the symbol's centre.
//   4. On release call `finish()`: the drop is delivered to whatever is under the symbol
//      (coding the span onto a circle, or into a new zelbi on the button) and the symbol
//      fades out and destroys itself. `cancel()` ends the drag without a drop.
// The item never edits anything itself: the drop tracker reads the four span properties
// and makes the edit through the undo manager.
Image {
    id: dragItem

    property int start: 0
    property int length: 0
    property int sourceId: -1
    property int questionId: -1
    // How the trackers tell a text drag from a circle drag.
    readonly property string type: "text"
    readonly property bool dragging: Drag.active

    width: Units.dp(48)
    height: Units.dp(48)
    sourceSize: Qt.size(width, height)
    source: "qrc:///qml/images/drag_symbol.png"
    z: 1000
    opacity: 0

    Drag.keys: ["text"]
    Drag.hotSpot.x: width / 2
    Drag.hotSpot.y: height / 2

    Behavior on opacity { NumberAnimation { duration: 200 } }

    function moveTo(px, py) {
        x = px - width / 2
        y = py - height / 2
    }

    function begin(px, py) {
        moveTo(px, py)
        opacity = 1
        Drag.active = true
    }

    // Delivers the drop; true when a drop area took it.
    function finish() {
        var accepted = Drag.active && Drag.drop() !== Qt.IgnoreAction
        __end()
        return accepted
    }

    function cancel() {
        Drag.cancel()
        __end()
    }

    function __end() {
        Drag.active = false
        opacity = 0
        dragItem.destroy(250)
    }
}
