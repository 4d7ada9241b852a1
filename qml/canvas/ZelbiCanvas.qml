import QtQuick 2.12
import "../singletons"

// The circle canvas: the logical 700 × 525 canvas drawn at the column's scale and the
// user's zoom, with a circle per top-level zelbi, the trackers that follow the pointer
// and drags, and the menus and tool tip of the circles.
Item {
    id: zelbiCanvas

    property real zoom: 1.0
    property real minimumWidth: 0
    property real minimumHeight: 0
    property Item newZelbiButton: null
    readonly property real margin: Units.dp(20)
    readonly property real contentWidth: Math.max(0, CentralManager.canvasBaseWidth * CentralManager.canvasBaseScale - 2 * margin)
    readonly property real contentHeight: Math.max(0, CentralManager.canvasBaseHeight * CentralManager.canvasBaseScale - 2 * margin)

    readonly property alias content: content
    readonly property alias zelbisModel: zelbisModel
    readonly property alias circles: circles
    readonly property alias mouseTracker: mouseTracker
    readonly property alias dropTracker: dropTracker
    readonly property alias circleMenu: circleMenu
    readonly property alias canvasMenu: canvasMenu
    readonly property alias toolTip: toolTip

    // What the circles draw themselves by.
    readonly property Item pointedCircle: mouseTracker.current
    readonly property Item dropTarget: dropTracker.containsDrag ? dropTracker.target : null
    // A dragged circle keeps its ring open until the drag is over another circle.
    readonly property Item focusLevel0: !dropTracker.containsDrag ? mouseTracker.expandedLevel0
                                                                  : (dropTracker.level0 ? dropTracker.level0
                                                                                        : (mouseTracker.drag.active ? mouseTracker.expandedLevel0 : null))
    readonly property Item focusLevel1: dropTracker.containsDrag ? dropTracker.level1 : mouseTracker.level1
    readonly property Item draggedItem: mouseTracker.draggedItem
    // The view around must hold still while something is dragged over the canvas.
    readonly property bool dragging: mouseTracker.drag.active || dropTracker.containsDrag

    width: Math.max(minimumWidth, (contentWidth + 2 * margin) * zoom)
    height: Math.max(minimumHeight, (contentHeight + 2 * margin) * zoom)

    // Finds a top-level circle by zelbi id; null while its delegate is not made yet.
    function circleFor(zelbiId) {
        for (var i = 0; i < circles.count; ++i) {
            var slot = circles.itemAt(i)
            if (slot && slot.item && slot.item.circle.zelbiId === zelbiId)
                return slot.item.circle
        }
        return null
    }

    ZelbisModel {
        id: zelbisModel
    }

    Item {
        id: scaler
        width: zelbiCanvas.width / zelbiCanvas.zoom
        height: zelbiCanvas.height / zelbiCanvas.zoom
        scale: zelbiCanvas.zoom
        transformOrigin: Item.TopLeft

        Item {
            id: content
            anchors.centerIn: parent
            width: zelbiCanvas.contentWidth
            height: zelbiCanvas.contentHeight

            Repeater {
                id: circles
                model: zelbisModel
                delegate: Loader {
                    asynchronous: true
                    width: content.width
                    height: content.height
                    z: item ? item.z : 0
                    sourceComponent: CircleZelbiLevel0Delegate {
                        canvas: zelbiCanvas
                        dataSource: model
                        row: index
                        rowCount: circles.count
                        width: content.width
                        height: content.height
                    }
                }
            }
        }

        CircleZelbiCanvasDropArea {
            id: dropTracker
            anchors.fill: parent
            canvas: content
            mouseTracker: mouseTracker
            newZelbiButton: zelbiCanvas.newZelbiButton
            logicalWidth: content.width / CentralManager.canvasBaseScale
            logicalHeight: content.height / CentralManager.canvasBaseScale
        }

        CircleZelbiCanvasMouseArea {
            id: mouseTracker
            anchors.fill: parent
            canvas: content
            dropTracker: dropTracker
            onCircleMenuRequested: circleMenu.openFor(circle)
            onCanvasMenuRequested: {
                var p = scaler.mapFromItem(content, x * CentralManager.canvasBaseScale, y * CentralManager.canvasBaseScale)
                canvasMenu.openAt(x, y, p.x, p.y)
            }
            onPositionChanged: {
                toolTip.pointerX = mouse.x
                toolTip.pointerY = mouse.y
            }
        }

        ZelbiContextMenu {
            id: circleMenu
        }

        CanvasContextMenu {
            id: canvasMenu
            edits: dropTracker.edits
        }

        GeneralZelbiToolTip {
            id: toolTip
            area: scaler
            readonly property Item circle: mouseTracker.current
            zelbiId: circle ? circle.zelbiId : -1
            title: circle ? circle.zelbiTitle : ""
            description: circle ? circle.description : ""
            zelbiColor: circle ? circle.zelbiColor : "white"
            shown: circle !== null && tipTimer.elapsed && !circle.showContextMenu && !zelbiCanvas.dragging
            onCircleChanged: tipTimer.restartFor(circle)
        }

        // The tool tip waits until the pointer has rested on a circle.
        Timer {
            id: tipTimer
            property bool elapsed: false
            interval: 2000
            function restartFor(circle) {
                elapsed = false
                if (circle)
                    restart()
                else
                    stop()
            }
            onTriggered: elapsed = true
        }
    }
}
