import QtQuick 2.12
import "../singletons"

// The strip that stays on screen while the open project can only be read: why, and that
// nothing changed can be kept. Every edit is refused meanwhile.
Rectangle {
    id: notice

    readonly property string text: qsTr("Read-only: %1 Nothing can be changed; save a copy to work on it.")
                                   .arg(bzxFile.readOnlyReason)

    objectName: "readOnlyNotice"
    visible: bzxFile.isOpened && bzxFile.readOnly
    implicitHeight: visible ? label.implicitHeight + Units.dp(10) : 0
    color: "#b35900"

    Text {
        id: label
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        anchors.leftMargin: Units.dp(8)
        anchors.rightMargin: Units.dp(8)
        text: notice.text
        textFormat: Text.PlainText
        color: "white"
        font.bold: true
        elide: Text.ElideRight
    }
}
