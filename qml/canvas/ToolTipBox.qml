import QtQuick 2.12
import "../singletons"

// A dark box that follows the pointer, on the side away from the quarter of the area the
// pointer is in, so it never runs off the area. It fades in slowly and out quickly.
Rectangle {
    id: box

    // The area the quarters are taken from, and the pointer in its coordinates.
    property Item area: parent
    property real pointerX: 0
    property real pointerY: 0
    property bool shown: false
    readonly property real distance: Units.dp(30)
    default property alias content: column.data

    readonly property bool __right: area ? pointerX < area.width / 2 : true
    readonly property bool __below: area ? pointerY < area.height / 2 : true

    x: __right ? pointerX + distance : pointerX - distance - width
    y: __below ? pointerY + distance : pointerY - distance - height
    z: 100
    width: Math.max(Units.dp(200), column.implicitWidth + 2 * ApplicationStyle.default_margin)
    height: column.implicitHeight + 2 * ApplicationStyle.default_margin
    radius: Units.dp(6)
    color: Qt.rgba(0, 0, 0, 0.9)
    opacity: shown ? 1 : 0
    visible: opacity > 0

    Behavior on opacity {
        NumberAnimation { duration: box.shown ? 1000 : 200 }
    }

    Column {
        id: column
        x: ApplicationStyle.default_margin
        y: ApplicationStyle.default_margin
        spacing: Units.dp(6)
    }
}
