import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/views/quotes"
import "ViewTestSupport.js" as Support

TestCase {
    id: test
    name: "ZelbiOverlapView"
    when: windowShown
    // A test case is hidden by default; the views are drawn and clicked in it.
    visible: true
    width: 700
    height: 700

    readonly property int trust: 1
    readonly property int doubt: 2
    readonly property int hope: 3

    // Trust [3, 17) of the first source; Doubt meets it twice there, and Hope, in the
    // second source, once.
    function init() {
        verify(fixture.reopen())
        Support.waitForZelbis(test, bzxFile)
        ZelbiQuotes.clear()
        Support.addHighlight(instantiator, undoManager, doubt, 1, 5, 3)
        Support.addHighlight(instantiator, undoManager, doubt, 1, 12, 6)
        Support.addHighlight(instantiator, undoManager, trust, 2, 0, 10)
        compare(bzxFile.getOverlap(trust, doubt), 2)
        compare(bzxFile.getOverlap(trust, hope), 1)
    }

    function cleanup() {
        CentralManager.showOverlapViewForZelbiId = -1
    }

    function showView(zelbiId) {
        var component = Qt.createComponent("qrc:///qml/views/ZelbiOverlapView.qml")
        compare(component.status, Component.Ready, component.errorString())
        CentralManager.showOverlapViewForZelbiId = zelbiId
        var view = createTemporaryObject(component, test, { width: test.width, height: test.height })
        verify(view)
        // The counts arrive from the store's worker pool.
        tryVerify(function () {
            return view.placedRows.length === 2 && view.placedRows[0].overlaps === 2
        }, generousWait, "the overlap counts arrived")
        return view
    }

    function same(actual, expected, message) {
        compare(JSON.stringify(actual), JSON.stringify(expected), message)
    }

    function distanceFromCentre(view, zelbiId) {
        var circle = view.circleFor(zelbiId)
        verify(circle, "circle of " + zelbiId)
        var square = Support.findItem(view, function (item) { return item.objectName === "overlapSquare" })
        var dx = circle.x + circle.width / 2 - square.width / 2
        var dy = circle.y + circle.height / 2 - square.height / 2
        return Math.sqrt(dx * dx + dy * dy)
    }

    function test_moreOverlapSitsNearerTheCentreWithARingPerStep() {
        var view = showView(trust)
        compare(view.mainRow.zelbiId, trust)
        compare(distanceFromCentre(view, trust), 0)
        verify(distanceFromCentre(view, doubt) < distanceFromCentre(view, hope))

        var rings = Support.findAll(view, function (item) { return item.objectName === "ringCount" })
        same(rings.map(function (ring) { return ring.text }).sort(), ["1", "2"])
        same(view.ringRows.map(function (row) { return row.overlapFactor }), [0.5, 1])
    }

    function test_pickingASecondZelbiShowsTheirOverlaps() {
        var view = showView(trust)
        same(view.partialAnswers, bzxFile.partialAnswersForOverlapsBetweenZelbis(trust, trust))
        same(ZelbiQuotes.partialAnswers, view.partialAnswers)

        var circle = view.circleFor(doubt)
        mouseClick(circle, circle.width / 2, circle.height / 2)
        compare(view._secondZelbiId, doubt)
        var both = bzxFile.partialAnswersForOverlapsBetweenZelbis(trust, doubt)
        verify(both.length > 0, "the codings meet")
        verify(JSON.stringify(both) !== JSON.stringify(bzxFile.partialAnswersForOverlapsBetweenZelbis(trust, trust)))
        same(view.partialAnswers, both)
        same(ZelbiQuotes.partialAnswers, both)

        mouseClick(circle, circle.width / 2, circle.height / 2)
        compare(view._secondZelbiId, -1)
        same(view.partialAnswers, bzxFile.partialAnswersForOverlapsBetweenZelbis(trust, trust))
    }

    function test_textDroppedOnACircleCodesIt() {
        var view = showView(trust)
        var before = bzxFile.highlightsCountForZelbi(hope)
        var component = Qt.createComponent("qrc:///qml/canvas/TextDragItem.qml")
        var span = createTemporaryObject(component, test, { start: 40, length: 5, sourceId: 2, questionId: 1 })
        var circle = view.circleFor(hope)
        var centre = test.mapFromItem(circle, circle.width / 2, circle.height / 2)
        span.begin(centre.x, centre.y)
        tryVerify(function () { return circle.greyed }, generousWait, "the circle under the text turns grey")
        verify(span.finish())
        tryVerify(function () { return bzxFile.highlightsCountForZelbi(hope) === before + 1 }, generousWait, "coded")
    }
}
