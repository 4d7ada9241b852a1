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
    readonly property alias rightColumn: rightColumn
    readonly property bool leftColumnEnabled: leftColumn.enabled
    property bool __columnsSized: false

    // The canvas fills what the sources leave. They start with their share of the screen
    // once it has its width; the splitter sets their width from then on, so no binding.
    onWidthChanged: {
        if (!__columnsSized && width > 0) {
            __columnsSized = true
            rightColumn.width = Math.max(Units.dp(300), width * 0.45)
        }
    }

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

            // A press on the canvas column ends typing elsewhere, as a press on the window's
            // background does: the canvas takes no keyboard focus of its own, so a memo's
            // note would keep the keys, Ctrl+Z and Ctrl+Y with them. The press goes on to
            // the canvas beneath.
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
                onPressed: {
                    screen.forceActiveFocus()
                    mouse.accepted = false
                }
            }
        }

        Item {
            id: rightColumn
            Layout.minimumWidth: Units.dp(300)
            // The canvas keeps its minimum when the window narrows: the splitter shrinks only
            // the filling column, so the sources would otherwise run past the window's edge.
            Layout.maximumWidth: screen.__columnsSized ? Math.max(Units.dp(300), screen.width - Units.dp(540) - Units.dp(4))
                                                       : Number.POSITIVE_INFINITY

            DocumentLoader {
                anchors.fill: parent
                document: "sources/SourceColumn.qml"
            }
        }
    }
}
