import QtQuick 2.12
import QtQml 2.14
import QtQuick.Controls 1.4
import "../singletons"
import "../common"

// The left column of the main screen: the overlap view, the hierarchy view, or a
// scrolling view of the zelbi tree or the circle canvas, with the new-zelbi button in
// its top right corner. The column sets the scale from logical canvas units to pixels.
Item {
    id: column

    // The zoom of the circle canvas (1 to 2.5): the status bar's slider, kept in the
    // shared state when the frame holds it there.
    readonly property real zoom: {
        var value = CentralManager.canvasZoom
        return value === undefined ? 1.0 : Math.min(2.5, Math.max(1.0, value))
    }
    readonly property bool showOverlap: CentralManager.showOverlapViewForZelbiId > 0
    readonly property bool showHierarchy: !showOverlap && CentralManager.showHierarchyViewForZelbi > 0
    readonly property bool showScrollView: !showOverlap && !showHierarchy
    readonly property bool showCircles: showScrollView && !CentralManager.showAsTreeView
    // The circle canvas while it is shown; null otherwise.
    readonly property Item canvas: showCircles && canvasLoader.item ? canvasLoader.item : null
    readonly property alias scrollView: scrollView
    readonly property alias newZelbiButton: newZelbiButton

    Binding {
        target: CentralManager
        property: "canvasBaseScale"
        when: column.width > 0 && column.height > 0
        value: Math.min(column.width / CentralManager.canvasBaseWidth, column.height / CentralManager.canvasBaseHeight)
        restoreMode: Binding.RestoreNone
    }

    DocumentLoader {
        anchors.fill: parent
        document: column.showOverlap ? "views/ZelbiOverlapView.qml" : ""
    }

    DocumentLoader {
        id: hierarchyLoader
        anchors.fill: parent
        document: column.showHierarchy ? "views/ZelbiHierarchyView.qml" : ""
    }

    // The hierarchy is drawn at the zoom the canvas is.
    Binding {
        target: hierarchyLoader.item
        property: "canvasScale"
        value: column.zoom
        when: hierarchyLoader.item !== null
        restoreMode: Binding.RestoreNone
    }

    ScrollView {
        id: scrollView
        anchors.fill: parent
        visible: column.showScrollView
        style: ApplicationStyle.scrollViewStyle
        flickableItem.interactive: !(column.canvas && column.canvas.dragging)

        // One content item: the scroll view gives each of its children a flickable of its
        // own, and a second one, empty, would lie over the canvas and take its presses.
        Item {
            width: canvasLoader.item ? canvasLoader.width : treeLoader.width
            height: canvasLoader.item ? canvasLoader.height : treeLoader.height

            Loader {
                id: canvasLoader
                // Made anew whenever the canvas comes back, as the views replace it.
                active: column.showCircles
                sourceComponent: ZelbiCanvas {
                    zoom: column.zoom
                    minimumWidth: column.width - ApplicationStyle.scroll_bar_size
                    minimumHeight: column.height - ApplicationStyle.scroll_bar_size
                    // Through the column: inside the canvas the bare name is the canvas's own
                    // property, which would bind to itself and stay null.
                    newZelbiButton: column.newZelbiButton
                }
            }

            DocumentLoader {
                id: treeLoader
                document: column.showScrollView && CentralManager.showAsTreeView ? "views/TreeViewCanvas.qml" : ""
                width: column.width - ApplicationStyle.scroll_bar_size
            }
        }
    }

    NewZelbiButton {
        id: newZelbiButton
        anchors.top: parent.top
        anchors.right: parent.right
        anchors.topMargin: ApplicationStyle.default_margin
        anchors.rightMargin: ApplicationStyle.scroll_bar_size + ApplicationStyle.default_margin
        visible: !CentralManager.showingOverlapOrHierarchy
        dropTarget: column.canvas !== null && column.canvas.dropTracker.overNewZelbiButton
    }

    // A zelbi that appears off screen on a zoomed canvas is scrolled into view.
    function keepInView(x, y) {
        if (!canvas || zoom < 1.1 || CentralManager.showAsTreeView || CentralManager.autoArrangeZelbis)
            return
        var view = scrollView.flickableItem
        var offset = Units.dp(30) * zoom
        var sx = x * CentralManager.canvasBaseScale * zoom
        var sy = y * CentralManager.canvasBaseScale * zoom
        if (sx - view.contentX < offset || view.contentX + view.width - sx < offset)
            view.contentX = Math.min(Math.max(sx - 2 * offset, 0), view.contentWidth - view.width)
        if (sy - view.contentY < offset || view.contentY + view.height - sy < offset)
            view.contentY = Math.min(Math.max(sy - 2 * offset, 0), view.contentHeight - view.height)
        view.flick(300, 300)
    }

    Connections {
        target: bzxFile
        function onZelbiAppeared(x, y) { column.keepInView(x, y) }
    }
}
