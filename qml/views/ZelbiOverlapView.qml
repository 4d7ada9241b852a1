import QtQuick 2.12
import Velkaro 1.4
import "../singletons"
import "../canvas"
import "quotes"
import "OverlapGeometry.js" as Geometry

// The chosen zelbi in the centre and every other zelbi around it, nearer the more of its
// codings overlap the chosen one's. The quotes where the chosen zelbi overlaps itself or,
// once the user picks a second zelbi, that one, go to the right column.
Item {
    id: overlapView

    property int mainZelbiId: CentralManager.showOverlapViewForZelbiId
    // Drawn for a report: the right column is left alone.
    property bool noBindings: false
    property bool showNumberOfCodings: CentralManager.showNumberOfCodingsInZelbis
    // -1, or the zelbi whose overlaps with the chosen one are shown.
    property int _secondZelbiId: -1
    property var partialAnswers: []
    // The rows drawn around the centre, each a model row with the circle's `centreX`,
    // `centreY` and its model `row`; and the rows that carry a ring.
    property var placedRows: []
    property var ringRows: []
    property var mainRow: null
    readonly property alias model: overlaps
    readonly property alias dropTracker: dropTracker
    readonly property alias tooltip: tip
    readonly property real circleSize: Units.dp(50)
    readonly property real side: Math.min(width, height)
    // The angle the shared turn stood at when this view opened, so a relayout keeps
    // every circle in place.
    readonly property real __startAngle: Geometry.lastAngle

    function circleFor(zelbiId) {
        if (mainCircle.zelbiId === zelbiId)
            return mainCircle
        for (var i = 0; i < circles.count; ++i) {
            var item = circles.itemAt(i)
            if (item && item.zelbiId === zelbiId)
                return item
        }
        return null
    }

    function pick(zelbiId) {
        _secondZelbiId = zelbiId === _secondZelbiId || zelbiId === mainZelbiId ? -1 : zelbiId
    }

    function refreshQuotes() {
        if (mainZelbiId <= 0)
            return
        var second = _secondZelbiId > 0 ? _secondZelbiId : mainZelbiId
        partialAnswers = bzxFile.partialAnswersForOverlapsBetweenZelbis(mainZelbiId, second)
        if (!noBindings)
            ZelbiQuotes.publish(partialAnswers, [mainZelbiId])
    }

    function layout() {
        var rows = overlaps.getAllItems()
        var placed = []
        var main = null
        Geometry.lastAngle = __startAngle
        for (var i = 0; i < rows.length; ++i) {
            var row = rows[i]
            if (row.zelbiId === mainZelbiId) {
                main = row
                continue
            }
            var step = overlaps.getAngleForOverlap(row.overlaps)
            var centre = Geometry.place(i, step, side, side, circleSize, circleSize, row.overlapFactor)
            row.centreX = centre.x
            row.centreY = centre.y
            row.row = i
            placed.push(row)
        }
        mainRow = main
        placedRows = placed
        ringRows = Geometry.rings(placed)
    }

    on_SecondZelbiIdChanged: refreshQuotes()
    onMainZelbiIdChanged: _secondZelbiId = -1
    onSideChanged: layout()
    Component.onCompleted: {
        layout()
        refreshQuotes()
    }

    ZelbiOverlapModel {
        id: overlaps
        zelbiId: overlapView.mainZelbiId
        onNewAsyncResultComputed: overlapView.layout()
        onRowsInserted: overlapView.layout()
        onRowsRemoved: overlapView.layout()
        onDataChanged: overlapView.layout()
        onModelReset: overlapView.layout()
        onLayoutChanged: overlapView.layout()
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
        onTriggered: overlapView.refreshQuotes()
    }

    Connections {
        target: bzxFile
        function onZelbiDeleted(zelbiId) {
            if (zelbiId === overlapView._secondZelbiId)
                overlapView._secondZelbiId = -1
        }
    }

    Item {
        id: square
        objectName: "overlapSquare"
        anchors.centerIn: parent
        width: overlapView.side
        height: overlapView.side

        Repeater {
            model: overlapView.ringRows
            OverlapRing {
                centreX: square.width / 2
                centreY: square.height / 2
                radiusX: Geometry.radius(square.width, overlapView.circleSize, modelData.overlapFactor)
                radiusY: Geometry.radius(square.height, overlapView.circleSize, modelData.overlapFactor)
                overlaps: modelData.overlaps
            }
        }

        Item {
            id: circleLayer
            anchors.fill: parent

            OverlapCircle {
                id: mainCircle
                dataSource: overlapView.mainRow
                centreX: square.width / 2
                centreY: square.height / 2
                view: overlapView
            }

            Repeater {
                id: circles
                model: overlapView.placedRows
                OverlapCircle {
                    dataSource: modelData
                    centreX: modelData.centreX
                    centreY: modelData.centreY
                    picked: overlapView._secondZelbiId === zelbiId
                    view: overlapView
                }
            }
        }
    }

    ZelbiTip {
        id: tip
        area: overlapView
    }

    CircleZelbiCanvasDropArea {
        id: dropTracker
        anchors.fill: parent
        canvas: circleLayer
    }
}
