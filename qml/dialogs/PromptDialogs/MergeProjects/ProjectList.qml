import QtQuick 2.12
import QtQuick.Layouts 1.12
import "../../OpenFile"
import "../../../singletons"

// A list of projects of the merge, entries {name, path}; a placeholder while it is empty.
Rectangle {
    id: projectList

    property var entries: []
    property string placeholder
    property alias currentIndex: list.currentIndex
    // Whether the chosen entry is marked (the list the user removes from).
    property bool selectable: true

    signal entryDoubleClicked(var entry)

    color: "transparent"
    border.color: ApplicationStyle.border_color
    radius: Units.dp(3)

    ListView {
        id: list
        objectName: "projectListView"
        anchors.fill: parent
        anchors.margins: Units.dp(4)
        clip: true
        model: projectList.entries
        currentIndex: -1
        delegate: Rectangle {
            width: list.width
            height: nameLabel.implicitHeight + Units.dp(8)
            color: projectList.selectable && ListView.isCurrentItem ? ApplicationStyle.dialog_highlight_color : "transparent"
            DialogLabel {
                id: nameLabel
                anchors.verticalCenter: parent.verticalCenter
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: Units.dp(4)
                text: modelData.name
            }
            MouseArea {
                anchors.fill: parent
                onClicked: list.currentIndex = index
                onDoubleClicked: projectList.entryDoubleClicked(modelData)
            }
        }
    }

    DialogLabel {
        anchors.centerIn: parent
        visible: projectList.entries.length === 0
        objectName: "placeholder"
        text: projectList.placeholder
        color: ApplicationStyle.hint_text_color
    }
}
