import QtQuick 2.12
import QtQml 2.14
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
        return (withMemos ? CentralManager.memoColumnWidth : 0) + Units.dp(25) + CentralManager.highlightsColumnWidth
                + Units.dp(16) + ApplicationStyle.scroll_bar_size
    }
    // The canvas keeps its 540 dp at every window size the program allows, with the memos
    // shown or hidden; the sources keep their 300 dp. Only a window smaller than both
    // together (a dense screen) takes from the canvas.
    readonly property real sourcesMinimumWidth: Units.dp(300)
    readonly property real canvasMinimumWidth: __canvasMinimumAt(width)
    function __canvasMinimumAt(screenWidth) {
        return Math.max(0, Math.min(Units.dp(540), screenWidth - sourcesMinimumWidth - Units.dp(4)))
    }
    // The memo column narrows in a narrow sources column, down to a third of what it and
    // the text share (never below 60 dp), so the text keeps two thirds of it.
    readonly property real memoColumnWidth: Math.min(CentralManager.memoColumnSize,
            Math.max(Units.dp(60), Math.floor((rightColumn.width - __besideText(false)) / 3)))

    Binding {
        target: CentralManager
        property: "memoColumnWidth"
        value: screen.memoColumnWidth
        restoreMode: Binding.RestoreBindingOrValue
    }

    property bool __grownForMemos: false
    // The sources' width as the user (or the memos' growth) last set it: a window narrowed
    // and widened again gives it back, where the splitter alone would leave the sources as
    // narrow as the smallest size on the way made them.
    property real __sourcesWidth: 0

    // The sources' maximum is set here, before their width, and from the width itself: as a
    // binding it would follow the window only after this handler, and the splitter would clamp
    // the width given back to a widened window to the narrower window's maximum for good.
    function __fitSources() {
        var most = Math.max(sourcesMinimumWidth, width - __canvasMinimumAt(width) - Units.dp(4))
        rightColumn.Layout.maximumWidth = most
        rightColumn.width = Math.max(sourcesMinimumWidth, Math.min(__sourcesWidth, most))
    }

    // The sources take the memo column from the canvas while the memos panel is shown, as
    // long as the canvas keeps more than its 540 dp, and give it back when the panel is
    // hidden. Without that room the memo column takes its width from the text, until a
    // wider window brings the room. The canvas's width is reckoned from the window's: the
    // splitter may not have laid the columns out for the new width yet.
    function followMemosPanel() {
        var memos = CentralManager.memoColumnSize
        if (CentralManager.showMemosPanel) {
            var canvas = width - rightColumn.width - Units.dp(4)
            if (!__grownForMemos && __columnsSized && canvas - Units.dp(540) > memos) {
                __sourcesWidth = rightColumn.width + memos
                __fitSources()
                __grownForMemos = true
            }
        } else {
            if (__grownForMemos) {
                __sourcesWidth -= memos
                __fitSources()
            }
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

    Connections {
        target: CentralManager
        function onShowMemosPanelChanged() { screen.followMemosPanel() }
    }

    // The canvas fills what the sources leave. They start with their share of the screen
    // once it has its width; the splitter sets their width from then on, so no binding.
    // A change of the window's width keeps the sources at that width as far as the canvas
    // keeps its minimum, and gives it back when the window widens again.
    onWidthChanged: {
        if (width <= 0)
            return
        if (!__columnsSized) {
            __columnsSized = true
            __sourcesWidth = Math.max(Units.dp(300), width * 0.45)
        }
        __fitSources()
        if (CentralManager.showMemosPanel && !__grownForMemos)
            followMemosPanel()
    }

    SplitView {
        anchors.fill: parent
        onResizingChanged: {
            if (!resizing)
                screen.__sourcesWidth = rightColumn.width
        }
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
            // Layout.maximumWidth keeps the canvas's minimum when the window narrows (the
            // splitter shrinks only the filling column, so the sources would otherwise run past
            // the window's edge); __fitSources sets it.

            DocumentLoader {
                anchors.fill: parent
                document: "sources/SourceColumn.qml"
            }
        }
    }
}
