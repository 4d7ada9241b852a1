import QtQuick 2.12
import "../singletons"

// A value linked to the source, with a button that takes it away.
Rectangle {
    id: tag

    property string value
    signal removeRequested()

    implicitWidth: label.implicitWidth + remove.width + Units.dp(14)
    implicitHeight: Math.max(label.implicitHeight, remove.height) + Units.dp(6)
    radius: Units.dp(4)
    color: "#dcdcdc"

    Text {
        id: label
        anchors.left: parent.left
        anchors.leftMargin: Units.dp(6)
        anchors.verticalCenter: parent.verticalCenter
        text: tag.value
        textFormat: Text.PlainText
        color: "#012a55"
    }

    Rectangle {
        id: remove
        objectName: "removeTag"
        anchors.right: parent.right
        anchors.rightMargin: Units.dp(4)
        anchors.verticalCenter: parent.verticalCenter
        width: Units.dp(16)
        height: Units.dp(16)
        radius: width / 2
        color: removeArea.containsMouse ? "#b0b0b0" : "transparent"

        Text {
            anchors.centerIn: parent
            text: "\u00d7"
            color: "#012a55"
        }

        MouseArea {
            id: removeArea
            anchors.fill: parent
            hoverEnabled: true
            onClicked: tag.removeRequested()
        }
    }
}
