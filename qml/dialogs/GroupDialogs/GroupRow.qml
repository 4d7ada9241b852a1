import QtQuick 2.12
import "../OpenFile"
import "../../singletons"

// A group in the group editor: its title and zelbi count, shaded while chosen, and its
// delete button.
Rectangle {
    id: row

    property string title
    property int associatedCount: 0
    property bool chosen: false
    signal clicked()
    signal deleteClicked()

    implicitHeight: Units.dp(40)
    color: chosen ? ApplicationStyle.listview_highlight_color : "transparent"

    MouseArea {
        anchors.fill: parent
        onClicked: row.clicked()
    }

    DialogLabel {
        objectName: "groupLine"
        anchors { left: parent.left; leftMargin: Units.dp(6); right: deleteButton.left
                  rightMargin: Units.dp(6); verticalCenter: parent.verticalCenter }
        elide: Text.ElideRight
        text: row.title + " " + qsTr("| Associated zelbis: %1").arg(row.associatedCount)
    }

    DialogButton {
        id: deleteButton
        objectName: "deleteButton"
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        text: qsTr("Delete")
        onClicked: row.deleteClicked()
    }
}
