import QtQuick 2.12
import "../singletons"

// A context menu drawn inside the canvas: a panel of entries at a point, closed by
// choosing an entry or by pressing anywhere else. It fills its parent so that the press
// elsewhere reaches it.
Item {
    id: menu

    property bool opened: false
    default property alias entries: column.data

    signal closed()

    anchors.fill: parent
    visible: opened
    z: 200

    function popup(x, y) {
        panel.x = Math.max(0, Math.min(x, width - panel.width))
        panel.y = Math.max(0, Math.min(y, height - panel.height))
        opened = true
    }

    function close() {
        if (!opened)
            return
        opened = false
        closed()
    }

    // The entry or separator at the index, in the order they are declared.
    function itemAt(index) {
        return column.children[index]
    }

    Component.onCompleted: {
        for (var i = 0; i < column.children.length; ++i) {
            var entry = column.children[i]
            if (entry.triggered !== undefined)
                entry.triggered.connect(menu.close)
        }
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onPressed: menu.close()
        onWheel: menu.close()
    }

    Rectangle {
        id: panel
        width: Math.max(Units.dp(160), column.implicitWidth)
        height: column.implicitHeight + 2 * Units.dp(4)
        color: ApplicationStyle.dialog_background_color
        border.color: ApplicationStyle.border_color
        border.width: 1
        radius: Units.dp(3)

        Column {
            id: column
            y: Units.dp(4)
            width: parent.width
        }
    }
}
