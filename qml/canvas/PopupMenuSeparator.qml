import QtQuick 2.12
import "../singletons"

// A line between groups of entries of a PopupMenu.
Item {
    width: parent ? parent.width : 0
    height: Units.dp(7)

    Rectangle {
        anchors.centerIn: parent
        width: parent.width - 2 * ApplicationStyle.default_margin
        height: 1
        color: ApplicationStyle.border_color
    }
}
