import QtQuick 2.12
import "../singletons"

// One entry of a PopupMenu.
Rectangle {
    id: entry

    property string text: ""

    signal triggered()

    width: parent ? parent.width : implicitWidth
    implicitWidth: label.implicitWidth + 2 * ApplicationStyle.default_margin
    height: label.implicitHeight + Units.dp(10)
    color: mouse.containsMouse ? ApplicationStyle.dialog_highlight_color : "transparent"

    Text {
        id: label
        // Placed from the entry, not anchored to the parent, which is gone while the menu
        // is taken down.
        x: ApplicationStyle.default_margin
        y: (entry.height - height) / 2
        text: entry.text
        color: ApplicationStyle.dialog_text_color_alternative
        font.pixelSize: ApplicationStyle.dialog_text_font_size_small
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: entry.triggered()
    }
}
