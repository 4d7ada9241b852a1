import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/views/quotes"
import "ViewTestSupport.js" as Support

TestCase {
    id: test
    name: "ZelbiHierarchyView"
    when: windowShown
    // A test case is hidden by default; the views are drawn and clicked in it.
    visible: true
    width: 600
    height: 800

    readonly property int trust: 1
    readonly property int doubt: 2
    readonly property int hope: 3

    function init() {
        verify(fixture.reopen())
        Support.waitForZelbis(test, bzxFile)
        ZelbiQuotes.clear()
        CentralManager.showMetadataForZelbi = false
    }

    function cleanup() {
        CentralManager.showHierarchyViewForZelbi = -1
    }

    function showView(zelbiId, properties) {
        var component = Qt.createComponent("qrc:///qml/views/ZelbiHierarchyView.qml")
        compare(component.status, Component.Ready, component.errorString())
        CentralManager.showHierarchyViewForZelbi = zelbiId
        var args = properties || {}
        args.width = test.width
        args.height = test.height
        var view = createTemporaryObject(component, test, args)
        verify(view)
        return view
    }

    function rowIds(view) {
        var ids = []
        for (var i = 0; i < view.rowCount; ++i)
            ids.push(view.rowAt(i).zelbiId)
        return ids
    }

    function same(actual, expected, message) {
        compare(JSON.stringify(actual), JSON.stringify(expected), message)
    }

    function clickCircle(view, index) {
        var circle = view.rowAt(index).circle
        mouseClick(circle, circle.width / 2, circle.height / 2)
    }

    function test_rowsAndQuotesOfTheWholeHierarchy() {
        var view = showView(trust)
        tryCompare(view, "rowCount", 2, generousWait)
        same(rowIds(view), [trust, hope])
        tryVerify(function () { return view.selectedZelbiIds.length === 2 }, generousWait)
        var expected = bzxFile.partialAnswersForZelbis([trust, hope])
        compare(expected.length, 2, "one quote each")
        same(view.partialAnswers, expected)
        same(ZelbiQuotes.partialAnswers, expected)
        same(ZelbiQuotes.zelbiIds, [trust, hope])
        verify(!view.rowAt(0).picked && !view.rowAt(1).picked)
    }

    function test_pickingAZelbiRestrictsTheQuotesAndAgainRestores() {
        var view = showView(trust)
        tryCompare(view, "rowCount", 2, generousWait)
        tryVerify(function () { return view.selectedZelbiIds.length === 2 }, generousWait)

        clickCircle(view, 1)
        compare(view._showForOne, hope)
        same(view.partialAnswers, bzxFile.partialAnswersForZelbis([hope]))
        same(ZelbiQuotes.zelbiIds, [hope])
        var arrow = Support.findItem(view.rowAt(1), function (item) { return item.objectName === "pickedArrow" })
        verify(arrow.visible)
        compare(arrow.width, Units.dp(28))
        compare(arrow.status, Image.Ready, "the generated arrow is in the bundle")

        clickCircle(view, 1)
        compare(view._showForOne, 0)
        verify(!arrow.visible)
        same(view.partialAnswers, bzxFile.partialAnswersForZelbis([trust, hope]))
        same(ZelbiQuotes.zelbiIds, [trust, hope])
    }

    function test_zelbiWithoutChildrenShowsOneCircleAndItsOwnQuotes() {
        var view = showView(doubt)
        tryCompare(view, "rowCount", 1, generousWait)
        same(rowIds(view), [doubt])
        tryVerify(function () { return view.selectedZelbiIds.length === 1 }, generousWait)
        same(view.partialAnswers, bzxFile.partialAnswersForZelbis([doubt]))
        compare(view.partialAnswers.length, 1)
    }

    function test_doubleClickOnTheTopClosesTheView() {
        var view = showView(trust)
        tryCompare(view, "rowCount", 2, generousWait)
        CentralManager.showMetadataForZelbi = true

        var child = view.rowAt(1).circle
        mouseDoubleClickSequence(child, child.width / 2, child.height / 2)
        compare(CentralManager.showHierarchyViewForZelbi, trust, "only the top circle closes")

        var top = view.rowAt(0).circle
        mouseDoubleClickSequence(top, top.width / 2, top.height / 2)
        compare(CentralManager.showHierarchyViewForZelbi, -1)
        verify(!CentralManager.showMetadataForZelbi)
    }

    function test_aGrandchildStandsOffTheLine() {
        Support.updateZelbi(bzxFile, undoManager, doubt, function (zelbi) { zelbi.parentZelbiId = hope })
        var view = showView(trust)
        tryCompare(view, "rowCount", 3, generousWait)
        same(rowIds(view), [trust, hope, doubt])
        var child = view.rowAt(1).circle
        var grandchild = view.rowAt(2).circle
        compare(grandchild.x - child.x, Units.dp(60))
        verify(view.rowAt(2).y > view.rowAt(1).y, "later rows lie below")
        tryVerify(function () { return view.selectedZelbiIds.length === 3 }, generousWait)
        same(view.partialAnswers, bzxFile.partialAnswersForZelbis([trust, hope, doubt]))
    }

    function test_hoveringACircleShowsItsTip() {
        var view = showView(trust)
        tryCompare(view, "rowCount", 2, generousWait)
        tryVerify(function () { return view.selectedZelbiIds.length === 2 }, generousWait)
        wait(600)
        var circle = view.rowAt(1).circle
        mouseMove(circle, circle.width / 2, circle.height / 2)
        tryVerify(function () { return view.tooltip.shown }, generousWait, "the tip follows at once")
        compare(view.tooltip.zelbiId, hope)
        compare(view.tooltip.title, "Hope")
        compare(view.tooltip.overlappingCodes, -1)
        mouseMove(view, 5, view.height - 5)
        tryVerify(function () { return !view.tooltip.shown }, generousWait)
    }

    function test_reportDrawingLeavesTheRightColumnAlone() {
        var view = showView(trust, { noBindings: true })
        tryCompare(view, "rowCount", 2, generousWait)
        tryVerify(function () { return view.selectedZelbiIds.length === 2 }, generousWait)
        compare(view.partialAnswers.length, 2)
        // Whatever an earlier view left there, this one adds nothing.
        ZelbiQuotes.clear()
        clickCircle(view, 1)
        same(view.partialAnswers, bzxFile.partialAnswersForZelbis([hope]))
        same(ZelbiQuotes.partialAnswers, [])
        same(ZelbiQuotes.zelbiIds, [])
    }

    function test_textDroppedOnACircleCodesIt() {
        var view = showView(trust)
        tryCompare(view, "rowCount", 2, generousWait)
        // The model settles its rows 500 ms after the project's first notifications; a
        // drag must not start on circles about to be rebuilt.
        tryVerify(function () { return view.selectedZelbiIds.length === 2 }, generousWait)
        wait(600)
        var before = bzxFile.highlightsCountForZelbi(hope)
        var component = Qt.createComponent("qrc:///qml/canvas/TextDragItem.qml")
        compare(component.status, Component.Ready, component.errorString())
        var span = createTemporaryObject(component, test, { start: 30, length: 4, sourceId: 1, questionId: 1 })
        var circle = view.rowAt(1).circle
        var centre = test.mapFromItem(circle, circle.width / 2, circle.height / 2)
        span.begin(centre.x, centre.y)
        tryVerify(function () { return view.rowAt(1).greyed }, generousWait, "the circle under the text turns grey")
        verify(span.finish())
        tryVerify(function () { return bzxFile.highlightsCountForZelbi(hope) === before + 1 }, generousWait, "coded")
        tryVerify(function () { return view.partialAnswers.length === 3 }, generousWait, "the new quote is listed")
    }
}
