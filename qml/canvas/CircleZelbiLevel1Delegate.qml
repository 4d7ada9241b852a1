import QtQuick 2.12
import "../singletons"

// A child on its parent's ring, with the ring of its own children (the grandchildren),
// which opens while a tracker points at it.
Item {
    id: slot

    property Item canvas: null
    property var dataSource: null
    readonly property alias circle: circle

    width: circle.width
    height: circle.height
    visible: dataSource !== null && (dataSource.visible || bzxFile.anyVisibleChildren(circle.zelbiId))
    z: circle.hovered ? 4 : (canvas && canvas.focusLevel1 === circle ? 3 : 0)
    // Another child is being looked into: this one steps back.
    opacity: canvas && canvas.focusLevel1 !== null && canvas.focusLevel1 !== circle ? 0.1 : 1

    Behavior on opacity {
        enabled: CentralManager.animationsOn
        NumberAnimation { duration: 200 }
    }

    // The ring of the grandchildren is made when the pointer or a drag first comes to the
    // child, and kept: a closed ring is never seen, and making every child's ring at the
    // open took most of a large project's main screen time. (The top-level circles' rings
    // are still made at once: made the same way, they made coding by dragging text onto a
    // circle of a large project twice as slow to show.)
    Loader {
        id: ringLoader
        property bool wanted: false
        active: circle.hasChildren
                && (wanted || circle.hovered || (slot.canvas !== null && slot.canvas.focusLevel1 === circle))
        onActiveChanged: if (active) wanted = true
        anchors.centerIn: circle
        sourceComponent: CirclePath {
            canvas: slot.canvas
            parentCircle: circle
            pathLevel: 2
            expanded: slot.canvas !== null && slot.canvas.focusLevel1 === circle
            delegate: CircleChildZelbi {
                canvas: slot.canvas
                level: 2
                dataSource: model
                visible: model.visible || bzxFile.anyVisibleChildren(zelbiId)
            }
        }
    }

    CircleChildZelbi {
        id: circle
        canvas: slot.canvas
        level: 1
        dataSource: slot.dataSource
        childPath: ringLoader.item
        expanded: ringLoader.item !== null && ringLoader.item.open
    }
}
