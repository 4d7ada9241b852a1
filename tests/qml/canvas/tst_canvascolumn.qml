import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/canvas"

// The canvas column around the circle canvas: presses on the canvas reach its circles
// through the column's scroll view.
TestCase {
    id: test
    name: "CanvasColumn"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    readonly property int trust: 1

    Component {
        id: textDragComponent
        TextDragItem {}
    }

    Component {
        id: columnComponent
        CanvasColumn {
            width: test.width
            height: test.height
        }
    }

    function init() {
        verify(fixture.reopen())
        CentralManager.autoArrangeZelbis = false
        CentralManager.showAsTreeView = false
        CentralManager.showHierarchyViewForZelbi = -1
        CentralManager.showOverlapViewForZelbiId = -1
        CentralManager.canvasZoom = 1
    }

    // A drag on a circle moves it: nothing in the column lies over the canvas.
    function test_circleDragReachesTheCanvas() {
        var column = createTemporaryObject(columnComponent, test)
        tryVerify(function () { return column.canvas !== null && column.canvas.circleFor(trust) !== null }, generousWait)
        var circle = column.canvas.circleFor(trust)
        var from = circle.mapToItem(test, circle.width / 2, circle.height / 2)
        var before = bzxFile.zelbi(trust).x
        mousePress(test, from.x, from.y)
        for (var i = 1; i <= 10; ++i)
            mouseMove(test, from.x + 8 * i, from.y + 4 * i, 10, Qt.LeftButton)
        mouseRelease(test, from.x + 80, from.y + 40)
        tryVerify(function () { return bzxFile.zelbi(trust).x > before }, generousWait, "the circle was moved")
    }

    // The hierarchy view is drawn at the canvas zoom, and follows it when it changes.
    function test_hierarchyFollowsTheZoom() {
        CentralManager.canvasZoom = 2
        var column = createTemporaryObject(columnComponent, test)
        CentralManager.showHierarchyViewForZelbi = trust
        var drawn = null
        tryVerify(function () { drawn = findChild(column, "hierarchyColumn"); return drawn !== null }, generousWait)
        compare(drawn.scale, 2)
        CentralManager.canvasZoom = 1.5
        compare(drawn.scale, 1.5)
        CentralManager.canvasZoom = 1
        compare(drawn.scale, 1)
        CentralManager.showHierarchyViewForZelbi = -1
    }

    // Text dropped on the column's new-zelbi button is coded into a new zelbi.
    function test_textDropOnTheNewZelbiButtonCodesIntoANewZelbi() {
        var column = createTemporaryObject(columnComponent, test)
        tryVerify(function () { return column.canvas !== null }, generousWait)
        var button = column.newZelbiButton
        var to = button.mapToItem(test, button.width / 2, button.height / 2)
        var newId = Number(bzxFile.nextZelbiId())
        var item = textDragComponent.createObject(test, { start: 0, length: 5, sourceId: 1, questionId: 1 })
        item.begin(test.width - 5, test.height - 5)
        wait(10)
        item.moveTo(to.x - 3, to.y - 3)
        wait(10)
        item.moveTo(to.x, to.y)
        wait(10)
        item.finish()
        item.destroy()
        compare(bzxFile.zelbi(newId).zelbiId, newId)
        compare(bzxFile.highlightIdsByZelbiId(newId).length, 1)
        compare(undoManager.undoText, "Code into new Zelbi.")
        undoManager.undo()
    }
}
