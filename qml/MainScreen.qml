import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import QtQuick.Window 2.12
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

    // What the sources column shows beside its text: the memo column (while the memos are
    // shown), the memo icons, the highlights column, the text's margins and the scroll bar.
    function __besideText(withMemos) {
        return (withMemos ? CentralManager.memoColumnSize : 0) + Units.dp(25) + CentralManager.highlightsColumnWidth
                + Units.dp(16) + ApplicationStyle.scroll_bar_size
    }
    // The source text keeps a third of the window before the canvas keeps its 540 dp: in a
    // small window the canvas gives way. The canvas's minimum leaves room for the memo column
    // too, so hiding the memos gives their width to the text rather than back to the canvas.
    readonly property real __textMinimumWidth: Math.ceil(width / 3)
    readonly property real sourcesMinimumWidth: Math.max(Units.dp(300), __besideText(__memosInMinimum)
                                                                       + __textMinimumWidth)
    readonly property real canvasMinimumWidth: Math.max(0, Math.min(Units.dp(540),
            width - Math.max(Units.dp(300), __besideText(true) + __textMinimumWidth) - Units.dp(4)))

    // Whether the sources' minimum counts the memo column. It follows the memos panel in
    // step with the column's width (followMemosPanel), not on its own: a minimum raised
    // first would widen the column before it could tell whether it was to grow.
    property bool __memosInMinimum: false
    property bool __grownForMemos: false

    // The sources take the memo column from the canvas while the memos panel is shown, as
    // long as the canvas keeps more than its 540 dp, and give it back when the panel is
    // hidden. In a window too small for that the text keeps its third all the same, and a
    // canvas already narrowed below its 540 dp leaves the memos' width to the text.
    function followMemosPanel() {
        var memos = CentralManager.memoColumnSize
        if (CentralManager.showMemosPanel) {
            if (!__grownForMemos && __columnsSized && leftColumn.width - Units.dp(540) > memos) {
                rightColumn.width += memos
                __grownForMemos = true
            }
            __memosInMinimum = true
        } else {
            __memosInMinimum = false
            if (__grownForMemos && leftColumn.width >= Units.dp(540))
                rightColumn.width -= memos
            __grownForMemos = false
            // A memo's note that had the keys goes out of sight with the panel; once the
            // notes are hidden it must not keep them (Ctrl+Z would undo its typing unseen).
            Qt.callLater(screen.__leaveHiddenFocus)
        }
    }

    function __leaveHiddenFocus() {
        var focused = screen.Window.activeFocusItem
        if (focused && !focused.visible)
            screen.forceActiveFocus()
    }

    Component.onCompleted: __memosInMinimum = CentralManager.showMemosPanel

    Connections {
        target: CentralManager
        function onShowMemosPanelChanged() { screen.followMemosPanel() }
    }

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
            Layout.minimumWidth: screen.canvasMinimumWidth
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
            Layout.minimumWidth: screen.sourcesMinimumWidth
            // The canvas keeps its minimum when the window narrows: the splitter shrinks only
            // the filling column, so the sources would otherwise run past the window's edge.
            Layout.maximumWidth: screen.__columnsSized
                                 ? Math.max(screen.sourcesMinimumWidth, screen.width - screen.canvasMinimumWidth - Units.dp(4))
                                 : Number.POSITIVE_INFINITY

            DocumentLoader {
                anchors.fill: parent
                document: "sources/SourceColumn.qml"
            }
        }
    }
}
