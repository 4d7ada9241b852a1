import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import "singletons"
import "common"

// The main screen: the zelbi canvas on the left, the sources on the right. Each column
// is its own document, loaded by file name; a column whose document is not there yet
// stays empty and lets the window's canvas colour show.
Item {
    id: screen

    // Room the action bar takes at the top.
    property real actionHeight: 0
    readonly property real leftColumnWidth: leftColumn.width

    SplitView {
        anchors.fill: parent
        anchors.topMargin: screen.actionHeight
        orientation: Qt.Horizontal
        handleDelegate: Item { width: Units.dp(4) }

        Item {
            id: leftColumn
            width: parent.width * 0.55
            Layout.minimumWidth: Units.dp(540)
            Layout.fillWidth: true
            // The search panel lies over the canvas while it is fully out.
            enabled: CentralManager.canvasEnabled

            DocumentLoader {
                anchors.fill: parent
                document: "canvas/CanvasColumn.qml"
            }
        }

        Item {
            id: rightColumn
            Layout.minimumWidth: Units.dp(300)

            DocumentLoader {
                anchors.fill: parent
                document: "sources/SourceColumn.qml"
            }
        }
    }
}
