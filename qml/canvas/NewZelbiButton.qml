import QtQuick 2.12
import "../singletons"

// Adds an "Untitled" zelbi where there is room and, a moment later, opens its properties
// so the user can name it. Text dropped on the button is coded into a new zelbi (the
// drop tracker handles that drop; the button only shows it is the target).
Image {
    id: button
    objectName: "newZelbiButton"

    property ZelbiEdits edits: ZelbiEdits {}
    // A text drag is over the button.
    property bool dropTarget: false
    readonly property int propertiesDelay: 1000

    // A project open only for reading takes no new zelbi, and no properties of one follow.
    enabled: !bzxFile.readOnly
    opacity: enabled ? 1 : 0.35
    width: Units.dp(60)
    height: Units.dp(60)
    sourceSize: Qt.size(width, height)
    source: "qrc:///qml/images/add-zelbi-button.png"
    scale: dropTarget ? 1.2 : (mouse.containsMouse ? 1.05 : 1)

    Behavior on scale { NumberAnimation { duration: 150 } }

    function addZelbi() {
        var position = CentralManager.newZelbiPosition()
        edits.addZelbiAt(position.x, position.y)
        propertiesTimer.restart()
    }

    Timer {
        id: propertiesTimer
        interval: button.propertiesDelay
        onTriggered: button.edits.showPropertiesOfNewest()
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        cursorShape: Qt.PointingHandCursor
        onClicked: button.addZelbi()
    }
}
