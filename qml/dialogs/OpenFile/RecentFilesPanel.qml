import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import "../../singletons"

// The recent projects of the open dialog: a list to pick from, and "Open Selected".
ColumnLayout {
    id: panel

    // The entries shown: {name, path, userInvoked}.
    property var entries: []
    readonly property int currentIndex: list.currentIndex
    readonly property alias count: list.count

    signal openRequested(var entry)
    signal removeRequested(var entry)

    spacing: ApplicationStyle.default_margin

    DialogLabel {
        text: qsTr("Recent Projects:")
    }

    Rectangle {
        Layout.fillWidth: true
        Layout.fillHeight: true
        color: "transparent"
        border.color: ApplicationStyle.border_color
        radius: Units.dp(3)

        DialogLabel {
            objectName: "noRecentFiles"
            anchors.centerIn: parent
            visible: list.count === 0
            text: qsTr("No Recent Files")
            color: ApplicationStyle.dialog_text_color_alternative
        }

        ScrollView {
            anchors.fill: parent
            anchors.margins: 1
            style: ApplicationStyle.scrollViewStyle
            horizontalScrollBarPolicy: Qt.ScrollBarAlwaysOff

            ListView {
                id: list
                objectName: "recentList"
                clip: true
                model: panel.entries
                // A filled list starts with its first entry selected, and so does a
                // list that an open or a removal has changed.
                onCountChanged: currentIndex = count > 0 ? 0 : -1
                Component.onCompleted: currentIndex = count > 0 ? 0 : -1
                delegate: RecentFileDelegate {
                    width: list.width
                    entry: modelData
                    selected: ListView.isCurrentItem
                    onSelectRequested: list.currentIndex = index
                    onOpenRequested: {
                        list.currentIndex = index
                        panel.openRequested(modelData)
                    }
                    onRemoveRequested: panel.removeRequested(modelData)
                }
            }
        }
    }

    DialogButton {
        objectName: "openSelectedButton"
        Layout.alignment: Qt.AlignRight
        text: qsTr("Open Selected")
        enabled: list.currentIndex >= 0 && list.currentIndex < list.count
        onClicked: panel.openRequested(panel.entries[list.currentIndex])
    }
}
