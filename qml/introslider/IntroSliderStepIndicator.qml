import QtQuick 2.12
import "../singletons"

// One 40 dp square of the step row: "<<", ">>" or a step number. The current number is
// bold, orange and 4 dp larger.
Item {
    id: indicator

    property string label
    property bool current: false
    property color textColor: "#093c5b"

    signal clicked()

    width: Units.dp(40)
    height: Units.dp(40)

    Text {
        anchors.centerIn: parent
        text: indicator.label
        font.pixelSize: Units.dp(16) + (indicator.current ? Units.dp(4) : 0)
        font.bold: indicator.current
        color: indicator.current ? "orange" : indicator.textColor
    }

    MouseArea {
        anchors.fill: parent
        cursorShape: Qt.PointingHandCursor
        onClicked: indicator.clicked()
    }
}
