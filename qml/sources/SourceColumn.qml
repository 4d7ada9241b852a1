import QtQuick 2.12
import "../singletons"
import "../common"

// The right column of the main screen: the source tabs with the sliding list of all
// sources, the header row, and the pages with the source panel at their bottom. The search
// panel slides out of its left edge over the canvas; files dropped on it become sources.
Item {
    id: column

    readonly property alias tabs: tabs
    readonly property alias tabBar: tabBar
    readonly property alias sourcesList: sourcesList
    readonly property alias headerRow: headerRow
    readonly property alias pages: pages
    readonly property alias sourcePanel: sourcePanel
    readonly property alias textDrag: dragCarrier
    readonly property alias fileDrop: fileDrop
    readonly property alias searchPanel: searchPanel
    readonly property alias grip: grip
    // The main screen's splitter, when the column is in one.
    readonly property var splitter: findSplitter()

    function findSplitter() {
        var candidate = parent
        for (var level = 0; candidate && level < 5; ++level, candidate = candidate.parent) {
            if (candidate.resizing !== undefined && candidate.orientation !== undefined)
                return candidate
        }
        return null
    }

    // The tabs come back once the list they fill up from is there.
    Component.onCompleted: tabs.restore()

    Connections {
        target: column.splitter
        ignoreUnknownSignals: true
        function onResizingChanged() {
            var panel = column.sourcePanel
            if (!panel)
                return
            if (column.splitter.resizing)
                panel.savePosition(panel.currentSourceId)
            else
                panel.restorePosition(panel.currentSourceId)
        }
    }

    // The first page of the stack.
    SourcePanel {
        id: sourcePanel
        textDrag: dragCarrier
    }

    SourceTabsState {
        id: tabs
        model: sourcesList.sourcesModel
    }

    Rectangle {
        anchors.fill: parent
        color: ApplicationStyle.source_background_color
    }

    Column {
        id: layout
        anchors.fill: parent

        Row {
            id: tabRow
            width: parent.width
            height: CentralManager.showSearchPanel || CentralManager.showMetadataOverviewPanel
                    || CentralManager.showingOverlapOrHierarchy ? 0 : Units.dp(30)
            visible: height > 0

            Item {
                width: CentralManager.showMemosPanel ? CentralManager.memoColumnWidth : 0
                height: parent.height
            }
            TabBar {
                id: tabBar
                width: parent.width - x
                height: parent.height
                tabs: tabs
                onListShownChanged: sourcesList.shown = listShown
            }
        }

        ZelbiPageTabs {
            width: parent.width
            visible: CentralManager.showHierarchyViewForZelbi > 0 || CentralManager.showMetadataForZelbi
            height: visible ? Units.dp(30) : 0
        }

        HeaderRow {
            id: headerRow
            width: parent.width
            visible: !CentralManager.showMetadataForZelbi
            height: visible ? Units.dp(30) : 0
            currentPage: pages.currentPage
        }

        PageStack {
            id: pages
            width: parent.width
            height: parent.height - tabRow.height - headerRow.height
                    - (CentralManager.showHierarchyViewForZelbi > 0 || CentralManager.showMetadataForZelbi ? Units.dp(30) : 0)
            enabled: !sourcesList.shown
            initialItem: sourcePanel
            textDrag: dragCarrier
        }
    }

    SourcesList {
        id: sourcesList
        x: 0
        y: tabRow.y + tabRow.height
        width: parent.width
        height: shown ? Math.min(Units.dp(700), column.height / 1.3) : 0
        visible: height > 0
        clip: true
        tabs: tabs
        onCloseRequested: tabBar.listShown = false
        onRemoveRequested: tabBar.requestRemove(sourceId, title)
        onShownChanged: tabBar.listShown = shown
        Behavior on height {
            enabled: CentralManager.animationsOn
            NumberAnimation { duration: 200 }
        }
    }

    // The search panel: hidden behind the column, fully out over the canvas, or docked to
    // a strip at the canvas edge. The slot is the part out over the canvas: the panel
    // slides with its left edge and whatever lies beyond the column's edge is clipped, so
    // a docked panel covers neither the results nor more of the canvas than its strip.
    Item {
        id: searchSlot
        width: !CentralManager.showSearchPanel ? 0
               : (CentralManager.searchPanelMinimized ? searchPanel.stripWidth : searchPanel.width)
        height: searchPanel.height
        x: -width
        anchors.verticalCenter: parent.verticalCenter
        visible: CentralManager.showSearchPanel
        clip: true
        Behavior on width {
            enabled: CentralManager.animationsOn
            NumberAnimation { duration: 250; easing.type: Easing.InOutQuad }
        }

        DocumentLoader {
            id: searchPanel
            // Two thirds of the panel's way to the end of its "Dock" button.
            readonly property real stripWidth: item ? item.minimizedWidth : Units.dp(30)
            readonly property alias slot: searchSlot
            document: "search/SearchPanel.qml"
            width: Units.dp(300)
            height: column.height - Units.dp(80)
        }
    }

    Image {
        id: grip
        source: "qrc:///qml/images/grip.png"
        width: Units.dp(30)
        height: Units.dp(80)
        x: -width / 2
        anchors.verticalCenter: parent.verticalCenter
        visible: !CentralManager.showSearchPanel
        z: 2
    }

    FileDropArea {
        id: fileDrop
        anchors.fill: parent
        z: 3
    }

    TextDrag {
        id: dragCarrier
    }
}
