import QtQuick 2.12
import "../singletons"
import "../canvas"

// A zelbi of the overlap view, centred on its place; a click picks it as the second zelbi.
CircleZelbiBase {
    id: circle

    property real centreX: 0
    property real centreY: 0
    property bool picked: false
    // The overlap view: picking, the tool tip and the drop tracker's target.
    property Item view: null
    readonly property int overlaps: dataSource && dataSource.overlaps !== undefined ? dataSource.overlaps : 0

    x: centreX - width / 2
    y: centreY - height / 2
    level: 0
    visible: dataSource !== null
    showNumberOfCodings: view ? view.showNumberOfCodings : false
    hovered: mouse.containsMouse
    greyed: view !== null && view.dropTracker.textDrag && view.dropTracker.target === circle

    Rectangle {
        objectName: "pickedRing"
        visible: circle.picked
        anchors.fill: parent
        anchors.margins: -Units.dp(5)
        radius: width / 2
        color: "transparent"
        border.width: Units.dp(2)
        border.color: "white"
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: circle.view.pick(circle.zelbiId)
        onContainsMouseChanged: {
            var tip = circle.view.tooltip
            tip.overlappingCodes = circle.overlaps
            tip.follow(circle, containsMouse, mouseX, mouseY)
        }
    }
}
