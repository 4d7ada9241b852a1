import QtQuick 2.12
import "../singletons"

// The title of the zelbi a hovered highlight codes into, beside the pointer.
Rectangle {
    id: tip

    property string title: ""
    readonly property string shownTitle: title === "" ? qsTr("Untitled") : title

    // Places the tip 40 dp right of the point and its own height plus 20 dp above it.
    function showAt(pointX, pointY) {
        x = pointX + Units.dp(40)
        y = pointY - height - Units.dp(20)
        visible = true
    }

    visible: false
    opacity: 0.8
    z: 10
    color: "black"
    radius: Units.dp(4)
    width: label.implicitWidth + Units.dp(16)
    height: label.implicitHeight + Units.dp(10)

    Text {
        id: label
        anchors.centerIn: parent
        text: tip.shownTitle
        textFormat: Text.PlainText
        color: "white"
        font.pixelSize: Units.dp(13)
    }
}
