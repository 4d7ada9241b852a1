import QtQuick 2.12
import QtQml 2.14
import "../singletons"

// A top-level zelbi on the canvas: its circle at its stored or automatic position, and
// the ring of its children. The delegate is as large as the canvas content, so the
// circle's position is in content coordinates.
Item {
    id: slot

    property Item canvas: null
    property var dataSource: null
    property int row: 0
    property int rowCount: 1
    // What the canvas shares through the central state; a report's picture sets its own.
    property real canvasBaseScale: CentralManager.canvasBaseScale
    property bool forceAutoPosition: false
    property bool showNumberOfCodings: CentralManager.showNumberOfCodingsInZelbis
    readonly property alias circle: circle
    readonly property var __autoPosition: CentralManager.getAutoposition(row, rowCount)

    visible: dataSource !== null && (dataSource.visible || bzxFile.anyVisibleChildren(circle.zelbiId))

    // Where the circle's centre is shown, in the content's coordinates: at its position,
    // but never so near the canvas's edge that the circle is cut (a position near the
    // canvas's left or top edge, or a canvas narrowed since the circle was placed). The
    // canvas's margin around the content counts as room. A report's picture, without a
    // live canvas, shows the positions as they are.
    function __shown(position, extent) {
        if (!slot.canvas)
            return position
        var room = slot.canvas.margin
        var reach = circle.scaledR * circle.scale + circle.__border
        return Math.max(reach - room, Math.min(extent + room - reach, position))
    }
    readonly property real __centreX: __shown(circle.__canvasX * circle.__scale, width)
    readonly property real __centreY: __shown(circle.__canvasY * circle.__scale, height)

    CircleParentZelbi {
        id: circle

        readonly property bool __auto: CentralManager.autoArrangeZelbis || forceAutoPosition
        readonly property real __canvasX: __auto ? canvasXAuto : canvasX
        readonly property real __canvasY: __auto ? canvasYAuto : canvasY
        readonly property real __scale: slot.canvasBaseScale

        dataSource: slot.dataSource
        forceAutoPosition: slot.forceAutoPosition
        showNumberOfCodings: slot.showNumberOfCodings
        canvasXAuto: slot.__autoPosition.x
        canvasYAuto: slot.__autoPosition.y
        isDragging: slot.canvas !== null && slot.canvas.draggedItem === circle
        hovered: slot.canvas !== null && slot.canvas.pointedCircle === circle
        expanded: slot.canvas !== null && slot.canvas.focusLevel0 === circle
        childPath: ringLoader.item
        // One of its children shows its own children: the parent steps back.
        opacity: expanded && slot.canvas.focusLevel1 !== null && slot.canvas.focusLevel1.hasChildren
                 ? 0.1 : 1

        // The circle follows its position unless the user holds it.
        Binding on x {
            when: !circle.isDragging && !circle.manualPosition
            value: slot.__centreX - circle.scaledR
            restoreMode: Binding.RestoreNone
        }
        Binding on y {
            when: !circle.isDragging && !circle.manualPosition
            value: slot.__centreY - circle.scaledR
            restoreMode: Binding.RestoreNone
        }
        Behavior on x {
            enabled: CentralManager.animationsOn && !circle.isDragging
            NumberAnimation { duration: 200 }
        }
        Behavior on y {
            enabled: CentralManager.animationsOn && !circle.isDragging
            NumberAnimation { duration: 200 }
        }
        Behavior on opacity {
            enabled: CentralManager.animationsOn
            NumberAnimation { duration: 200 }
        }
    }

    // The ring stays at the circle's home while the circle is dragged, so a circle cannot
    // be carried off with its own children under it.
    Loader {
        id: ringLoader
        active: circle.hasChildren
        x: slot.__centreX - width / 2
        y: slot.__centreY - height / 2
        z: -1
        sourceComponent: CirclePath {
            canvas: slot.canvas
            parentCircle: circle
            pathLevel: 1
            expanded: circle.expanded
            delegate: CircleZelbiLevel1Delegate {
                canvas: slot.canvas
                dataSource: model
            }
        }
    }

    readonly property var __drop: canvas ? canvas.dropTracker : null
    readonly property bool __dropOnThis: __drop !== null && __drop.level0 === circle

    states: [
        State {
            name: "dragging"
            when: circle.isDragging
            PropertyChanges { target: slot; z: 2 }
            PropertyChanges { target: circle; opacity: 0.5 }
        },
        State {
            name: "circleDropTarget"
            when: slot.__dropOnThis && slot.__drop.level1 === null && slot.__drop.mayTake(circle.zelbiId)
            PropertyChanges { target: slot; z: 1 }
            PropertyChanges { target: circle; greyed: true }
        },
        State {
            name: "textDropTarget"
            when: slot.__dropOnThis && slot.__drop.level1 === null && slot.__drop.textDrag
            PropertyChanges { target: slot; z: 1 }
            PropertyChanges { target: circle; greyed: true }
        },
        State {
            name: "hovered"
            when: slot.canvas !== null && slot.canvas.mouseTracker.level0 === circle
            PropertyChanges { target: slot; z: 2 }
        },
        State {
            name: "dropTracked"
            when: slot.__dropOnThis
            PropertyChanges { target: slot; z: 1 }
        }
    ]
}
