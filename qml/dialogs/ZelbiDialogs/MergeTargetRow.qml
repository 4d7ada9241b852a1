import QtQuick 2.12
import "../OpenFile"
import "../../singletons"

// A zelbi that can be merged into: a bullet in its colour and its title.
Rectangle {
    id: row

    property color zelbiColor
    property string title
    property bool chosen: false
    signal clicked()

    implicitHeight: Units.dp(30)
    color: chosen ? ApplicationStyle.listview_highlight_color : "transparent"

    Text {
        id: bullet
        anchors { left: parent.left; leftMargin: Units.dp(6); verticalCenter: parent.verticalCenter }
        text: "\u2022"
        color: row.zelbiColor
        font.pixelSize: Units.dp(24)
    }

    DialogLabel {
        anchors { left: bullet.right; leftMargin: Units.dp(6); right: parent.right
                  verticalCenter: parent.verticalCenter }
        elide: Text.ElideRight
        text: row.title
    }

    MouseArea {
        anchors.fill: parent
        onClicked: row.clicked()
    }
}
