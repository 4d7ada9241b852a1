import QtQuick 2.12
import "../singletons"
import "../bars"
import "QueryResults.js" as Results

// The query screen: one query, or two side by side, over the zelbis with the number of
// their matching highlights, and the quotes of the chosen zelbi. The action bar runs the
// queries (query) and turns one into a report (report).
Rectangle {
    id: screen

    property int actionHeight: 0
    property var leftResult: []
    property var rightResult: []
    // The largest count of the last query: it scales every circle of the result.
    property int largestCount: 0
    property int leftHighlightsCount: 0
    property int rightHighlightsCount: 0
    property bool shownTwoPane: false
    // The status bar's permanent text while this screen is shown.
    readonly property string permanentStatusText: shownTwoPane
            ? qsTr("Left Query Highlights: %1 / Right Query Highlights: %2").arg(leftHighlightsCount).arg(rightHighlightsCount)
            : qsTr("Main Query Highlights: %1").arg(leftHighlightsCount)
    readonly property alias leftQuery: leftQuery
    readonly property alias rightQuery: rightQuery
    readonly property alias leftResults: leftResults
    readonly property alias rightResults: rightResults
    readonly property alias statusBar: statusBar
    property var lists: null

    color: ApplicationStyle.canvas_background_color

    function loadLists() {
        lists = {
            highlightAuthors: bzxFile.highlightsAuthors(),
            zelbiAuthors: bzxFile.zelbisAuthors(),
            groups: bzxFile.groups(),
            sources: bzxFile.sources(),
            metadataKeys: bzxFile.metadataKeys(),
            metadataValues: function (keyId) { return bzxFile.metadataValues(keyId) }
        }
    }

    function __run(criteria) {
        var zelbis = {}
        bzxFile.zelbis().forEach(function (zelbi) { zelbis[zelbi.zelbiId] = zelbi })
        var ids = bzxFile.zelbiIds()
        var entries = []
        for (var i = 0; i < ids.length; ++i) {
            entries.push({ zelbi: zelbis[ids[i]] || { zelbiId: ids[i], title: "", color: "grey" },
                           highlights: bzxFile.highlightsForZelbiIdAndCriteria(ids[i], criteria) })
        }
        return entries
    }

    // Runs the queries; sortByLeft chooses the side whose counts order both lists.
    function query(twoPane, sortByLeft) {
        if (!twoPane)
            sortByLeft = true
        var left = __run(leftQuery.serialise())
        var right = twoPane ? __run(rightQuery.serialise()) : []
        if (sortByLeft) {
            left = Results.sortByCount(left)
            right = Results.followOrder(right, left)
        } else {
            right = Results.sortByCount(right)
            left = Results.followOrder(left, right)
        }
        largestCount = Math.max(Results.largestCount(left), Results.largestCount(right))
        leftHighlightsCount = Results.total(left)
        rightHighlightsCount = Results.total(right)
        shownTwoPane = twoPane
        leftResult = left
        rightResult = right
    }

    function report(useLeftQuery) {
        CentralManager.reportCriteria = useLeftQuery ? leftQuery.serialise() : rightQuery.serialise()
        CentralManager.reportRequested()
    }

    function clearResults() {
        leftResult = []
        rightResult = []
        leftHighlightsCount = 0
        rightHighlightsCount = 0
        largestCount = 0
    }

    Component.onCompleted: loadLists()

    Connections {
        target: bzxFile
        function onIsOpenedChanged() {
            screen.clearResults()
            if (bzxFile.isOpened)
                screen.loadLists()
        }
    }

    Item {
        id: queryArea
        objectName: "queryPanel"
        anchors.top: parent.top
        anchors.topMargin: screen.actionHeight + (CentralManager.showQueryPanelInQueryScreen ? 0 : -height)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.margins: Units.dp(8)
        height: Math.min(screen.height / 2, Math.max(leftQuery.implicitHeight, rightQuery.visible ? rightQuery.implicitHeight : 0))
        clip: true
        Behavior on height { enabled: CentralManager.animationsOn; NumberAnimation { duration: 150 } }

        QueryPanel {
            id: leftQuery
            objectName: "leftQuery"
            anchors.left: parent.left
            width: CentralManager.twoPaneQuery ? (parent.width - Units.dp(5)) / 2 : parent.width
            title: CentralManager.twoPaneQuery ? qsTr("Left Query:") : qsTr("Main Query:")
            lists: screen.lists
        }
        QueryPanel {
            id: rightQuery
            objectName: "rightQuery"
            anchors.right: parent.right
            visible: CentralManager.twoPaneQuery
            width: (parent.width - Units.dp(5)) / 2
            title: qsTr("Right Query:")
            lists: screen.lists
        }
    }

    Item {
        anchors.top: queryArea.bottom
        anchors.topMargin: Units.dp(8)
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: statusBar.top
        anchors.margins: Units.dp(8)

        QueryResultsPanel {
            id: leftResults
            objectName: "leftResults"
            anchors.left: parent.left
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            width: screen.shownTwoPane ? (parent.width - Units.dp(5)) / 2 : parent.width
            result: screen.leftResult
            largest: screen.largestCount
        }
        QueryResultsPanel {
            id: rightResults
            objectName: "rightResults"
            anchors.right: parent.right
            anchors.top: parent.top
            anchors.bottom: parent.bottom
            visible: screen.shownTwoPane
            width: (parent.width - Units.dp(5)) / 2
            result: screen.rightResult
            largest: screen.largestCount
        }
    }

    // The main window's status line is the main screen's: the query screen shows its totals
    // in one of its own.
    StatusBar {
        id: statusBar
        objectName: "queryStatusBar"
        queryMode: true
        permanentText: screen.permanentStatusText
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
    }

    // The two zelbi lists scroll together.
    Binding {
        target: rightResults.zelbiList
        property: "contentY"
        value: leftResults.zelbiList.contentY
        when: screen.shownTwoPane && leftResults.zelbiList.moving
    }
    Binding {
        target: leftResults.zelbiList
        property: "contentY"
        value: rightResults.zelbiList.contentY
        when: screen.shownTwoPane && rightResults.zelbiList.moving
    }
}
