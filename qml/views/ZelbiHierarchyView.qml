import QtQuick 2.12
import QtQuick.Controls 1.4
import Velkaro 1.4
import "../singletons"
import "../canvas"
import "quotes"

// One zelbi and its descendants in a vertical chain, top to bottom. Their quotes go to the
// right column: all of them, or those of the one zelbi the user picked by clicking it.
// Text dragged from a source onto a circle codes it into that zelbi.
Item {
    id: hierarchyView

    property int mainZelbiId: CentralManager.showHierarchyViewForZelbi
    // Drawn for a report: the right column is left alone.
    property bool noBindings: false
    property bool showNumberOfCodings: CentralManager.showNumberOfCodingsInZelbis
    property real canvasScale: 1.0
    // 0, or the zelbi whose quotes alone are shown.
    property int _showForOne: 0
    // The quotes and zelbis last handed to the right column.
    property var partialAnswers: []
    property var selectedZelbiIds: []
    readonly property alias model: hierarchy
    readonly property alias dropTracker: dropTracker
    readonly property alias tooltip: tip
    readonly property int rowCount: rows.count

    function rowAt(index) {
        return rows.itemAt(index)
    }

    // A click on a circle picks its zelbi alone; a click on the picked one shows all again.
    function pick(zelbiId) {
        _showForOne = _showForOne === zelbiId ? 0 : zelbiId
    }

    function close() {
        CentralManager.showMetadataForZelbi = false
        CentralManager.showHierarchyViewForZelbi = -1
    }

    function refreshQuotes() {
        var ids = []
        if (_showForOne > 0) {
            ids = [_showForOne]
        } else {
            var all = hierarchy.zelbiIds
            for (var i = 0; i < all.length; ++i)
                ids.push(all[i])
        }
        selectedZelbiIds = ids
        partialAnswers = ids.length > 0 ? bzxFile.partialAnswersForZelbis(ids) : []
        if (!noBindings)
            ZelbiQuotes.publish(partialAnswers, selectedZelbiIds)
    }

    on_ShowForOneChanged: refreshQuotes()
    onMainZelbiIdChanged: _showForOne = 0
    Component.onCompleted: refreshQuotes()

    ZelbiHierarchyModel {
        id: hierarchy
        zelbiId: hierarchyView.mainZelbiId
        onZelbiIdsChanged: {
            // A picked zelbi that left the hierarchy (deleted, moved away) is forgotten.
            if (hierarchyView._showForOne > 0 && zelbiIds.indexOf(hierarchyView._showForOne) < 0)
                hierarchyView._showForOne = 0
            else
                hierarchyView.refreshQuotes()
        }
    }

    // Codings change the quotes; a batch of them is read once.
    Connections {
        target: CentralManager
        function onNotifyHighlightsChanged() { quotesRefresh.restart() }
        function onNotifyHighlightsCountChanged() { quotesRefresh.restart() }
    }

    Timer {
        id: quotesRefresh
        interval: 0
        onTriggered: hierarchyView.refreshQuotes()
    }

    Flickable {
        id: flickable
        anchors.fill: parent
        contentWidth: width
        contentHeight: column.height * hierarchyView.canvasScale + Units.dp(50)
        clip: true
        boundsBehavior: Flickable.StopAtBounds

        Column {
            id: column
            objectName: "hierarchyColumn"
            anchors.horizontalCenter: parent.horizontalCenter
            transformOrigin: Item.Top
            scale: hierarchyView.canvasScale

            Repeater {
                id: rows
                model: hierarchy

                HierarchyRow {
                    id: row
                    dataSource: model
                    first: index === 0
                    last: index === rows.count - 1
                    picked: hierarchyView._showForOne > 0 && hierarchyView._showForOne === zelbiId
                    greyed: dropTracker.textDrag && dropTracker.target === circle
                    circle.showNumberOfCodings: hierarchyView.showNumberOfCodings
                    circle.hovered: circleMouse.containsMouse

                    MouseArea {
                        id: circleMouse
                        x: row.circle.x
                        y: row.circle.y
                        width: row.circle.width
                        height: row.circle.height
                        hoverEnabled: true
                        onClicked: hierarchyView.pick(row.zelbiId)
                        onDoubleClicked: {
                            if (index === 0)
                                hierarchyView.close()
                        }
                        onContainsMouseChanged: tip.follow(row.circle, containsMouse)
                    }
                }
            }
        }
    }

    ZelbiTip {
        id: tip
        area: hierarchyView
        delay: 10
    }

    CircleZelbiCanvasDropArea {
        id: dropTracker
        anchors.fill: parent
        canvas: column
    }
}
