import QtQuick 2.12
import QtQuick.Controls 1.4
import "../../singletons"

// One recent project: its name over its folder, and a button that takes it off the list.
// A click selects it, a double click opens it.
Rectangle {
    id: delegate

    property var entry: ({})
    property bool selected: false

    signal selectRequested()
    signal openRequested()
    signal removeRequested()

    height: Units.dp(44)
    radius: Units.dp(3)
    color: selected ? ApplicationStyle.listview_highlight_color : "transparent"

    MouseArea {
        anchors.fill: parent
        onClicked: delegate.selectRequested()
        onDoubleClicked: delegate.openRequested()
    }

    Column {
        anchors.left: parent.left
        anchors.right: removeButton.left
        anchors.leftMargin: ApplicationStyle.default_margin
        anchors.rightMargin: ApplicationStyle.default_margin
        anchors.verticalCenter: parent.verticalCenter

        DialogLabel {
            objectName: "recentName"
            width: parent.width
            text: delegate.entry.name
            font.italic: delegate.entry.userInvoked === true
            elide: Text.ElideRight
        }
        DialogLabel {
            width: parent.width
            text: delegate.entry.path
            color: ApplicationStyle.dialog_text_color_alternative
            font.pixelSize: ApplicationStyle.dialog_text_font_size_small
        }
    }

    Button {
        id: removeButton
        objectName: "removeRecentButton"
        // The handed-over file is not on the stored list.
        visible: delegate.entry.userInvoked !== true
        anchors.right: parent.right
        anchors.rightMargin: ApplicationStyle.default_margin
        anchors.verticalCenter: parent.verticalCenter
        width: Units.dp(28)
        height: Units.dp(28)
        text: "\u00d7"
        tooltip: qsTr("Remove from list (does not delete project)")
        style: ApplicationStyle.lightButtonStyle
        onHoveredChanged: CentralManager.onButtonHoverChanged(removeButton)
        Component.onDestruction: CentralManager.onButtonGone(removeButton)
        onClicked: delegate.removeRequested()
    }
}
