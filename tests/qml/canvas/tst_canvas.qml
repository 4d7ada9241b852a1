import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/canvas"

// The circle canvas on the fixture project: "Trust" (1) and "Doubt" (2) at the top,
// "Hope" (3) a child of Trust, one highlight each.
TestCase {
    id: test
    name: "ZelbiCanvas"
    when: windowShown
    visible: true
    width: 1000
    height: 800

    property var canvas: null
    readonly property int trust: 1
    readonly property int doubt: 2
    readonly property int hope: 3

    Component {
        id: canvasComponent
        ZelbiCanvas {}
    }

    Component {
        id: textDragComponent
        TextDragItem {}
    }

    Component {
        id: buttonComponent
        NewZelbiButton {}
    }

    function init() {
        verify(fixture.reopen())
        CentralManager.canvasBaseScale = 1
        CentralManager.autoArrangeZelbis = false
        CentralManager.showNumberOfCodingsInZelbis = false
        CentralManager.showPreferencesDialogForZelbi = -1
        CentralManager.showHierarchyViewForZelbi = -1
        canvas = createTemporaryObject(canvasComponent, test)
        tryVerify(function () { return canvas.circleFor(trust) !== null && canvas.circleFor(doubt) !== null }, generousWait)
    }

    function cleanup() {
        mouseMove(test, 990, 790)
        CentralManager.showPreferencesDialogForZelbi = -1
        CentralManager.showHierarchyViewForZelbi = -1
    }

    function circle(zelbiId) {
        return canvas.circleFor(zelbiId)
    }

    function centreOf(item) {
        return item.mapToItem(test, item.width / 2, item.height / 2)
    }

    // A point of the logical canvas in the test's coordinates.
    function logicalPoint(x, y) {
        return canvas.content.mapToItem(test, x * CentralManager.canvasBaseScale, y * CentralManager.canvasBaseScale)
    }

    function record(zelbiId) {
        return bzxFile.zelbi(zelbiId)
    }

    function highlightsOf(zelbiId) {
        return bzxFile.highlightIdsByZelbiId(zelbiId).map(function (id) { return bzxFile.highlight(id) })
    }

    function dragText(to, start, length) {
        var item = textDragComponent.createObject(test, { start: start, length: length, sourceId: 1, questionId: 1 })
        item.begin(990, 790)
        wait(10)
        item.moveTo(to.x - 3, to.y - 3)
        wait(10)
        item.moveTo(to.x, to.y)
        wait(10)
        return item.finish()
    }

    // Presses on the point, moves in steps to the target and releases there.
    function dragMouse(from, to) {
        mousePress(test, from.x, from.y)
        var steps = 8
        for (var i = 1; i <= steps; ++i)
            mouseMove(test, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, 10,
                      Qt.LeftButton)
        mouseRelease(test, to.x, to.y)
    }

    // Rests the pointer on Trust until its ring opens, and gives Hope's circle.
    function openTrustRing() {
        var p = centreOf(circle(trust))
        mouseMove(test, p.x, p.y)
        wait(600)
        mouseMove(test, p.x + 1, p.y)
        tryVerify(function () { return circle(trust).childPath !== null && circle(trust).childPath.open }, generousWait)
        var ring = circle(trust).childPath
        tryVerify(function () { return ring.count === 1 && ring.children.length > 0 }, generousWait)
        var hopeCircle = null
        tryVerify(function () {
            for (var i = 0; i < ring.children.length; ++i) {
                var c = ring.children[i].circle
                if (c && c.zelbiId === hope)
                    hopeCircle = c
            }
            return hopeCircle !== null
        }, generousWait)
        return hopeCircle
    }

    function test_circlesAtStoredPositionsWithTitles() {
        var p = centreOf(circle(trust))
        var expected = logicalPoint(140, 105)
        fuzzyCompare(p.x, expected.x, 0.5)
        fuzzyCompare(p.y, expected.y, 0.5)
        compare(circle(trust).title, "Trust")
        compare(canvas.circles.count, 2)
    }

    function test_autoArrangeUsesSlots() {
        CentralManager.autoArrangeZelbis = true
        var p = centreOf(circle(trust))
        var expected = logicalPoint(140, 262.5)
        var q = centreOf(circle(doubt))
        var expectedDoubt = logicalPoint(560, 262.5)
        fuzzyCompare(p.x, expected.x, 0.5)
        fuzzyCompare(q.x, expectedDoubt.x, 0.5)
    }

    // The user's text is never read as markup, and an empty title shows "Untitled".
    function test_titlesArePlainText() {
        var z = record(doubt)
        z.title = "<b>bold</b>"
        undoManager.updateZelbi(z)
        tryCompare(circle(doubt), "title", "<b>bold</b>", generousWait)
        z.title = ""
        undoManager.updateZelbi(z)
        tryCompare(circle(doubt), "title", "Untitled", generousWait)
    }

    // However QML holds the id, the lookup gives the zelbi, and the record it gives can
    // be edited and stored.
    function test_zelbiLookupFromQml_data() {
        return [
            { tag: "number", id: function () { return trust } },
            { tag: "text", id: function () { return "1" } },
            { tag: "double", id: function () { return 2.0 / 2 } },
            { tag: "from a list", id: function () { return bzxFile.zelbiIds()[0] } },
            { tag: "from a circle", id: function () { return circle(trust).zelbiId } }
        ]
    }

    function test_zelbiLookupFromQml(data) {
        var zelbi = bzxFile.zelbi(data.id())
        compare(zelbi.zelbiId, trust)
        compare(zelbi.title, "Trust")
        zelbi.title = "Faith"
        undoManager.updateZelbi(zelbi)
        compare(record(trust).title, "Faith")
        undoManager.undo()
        compare(bzxFile.zelbi("x").zelbiId, -1)
    }

    function test_textDropCodesTheSpanInOneStep() {
        var before = highlightsOf(trust).length
        verify(dragText(centreOf(circle(trust)), 40, 5))
        var list = highlightsOf(trust)
        compare(list.length, before + 1)
        var coded = list.filter(function (h) { return h.start === 40 })
        compare(coded.length, 1)
        compare(coded[0].end, 45)
        undoManager.undo()
        compare(highlightsOf(trust).length, before)
    }

    function test_textDropOnEmptyCanvasDoesNothing() {
        var total = bzxFile.totalHighlightsCount()
        var steps = undoManager.count
        dragText(logicalPoint(350, 400), 6, 5)
        compare(bzxFile.totalHighlightsCount(), total)
        compare(undoManager.count, steps)
    }

    function test_textDropOnButtonCodesIntoNewZelbi() {
        var button = createTemporaryObject(buttonComponent, test, { x: 560, y: 300, z: 10 })
        canvas.newZelbiButton = button
        var newId = Number(bzxFile.nextZelbiId())
        var total = bzxFile.totalHighlightsCount()
        verify(dragText(centreOf(button), 6, 5))
        compare(record(newId).zelbiId, newId)
        compare(highlightsOf(newId).length, 1)
        compare(CentralManager.showPreferencesDialogForZelbi, newId)
        compare(undoManager.undoText, "Code into new Zelbi.")
        undoManager.undo()
        verify(record(newId).zelbiId !== newId)
        compare(bzxFile.totalHighlightsCount(), total)
    }

    function test_buttonAddsUntitledAndOpensItLater() {
        var button = createTemporaryObject(buttonComponent, test, { x: 900, y: 20 })
        var newId = Number(bzxFile.nextZelbiId())
        var steps = undoManager.count
        mouseClick(button)
        var z = record(newId)
        compare(z.zelbiId, newId)
        // Stored with the title, so the properties dialog finds it there to select.
        compare(z.title, "Untitled")
        compare(undoManager.count, steps + 1)
        tryVerify(function () { return canvas.circleFor(newId) !== null }, generousWait)
        compare(canvas.circleFor(newId).title, "Untitled")
        verify(z.x >= 0 && z.x <= 650 && z.y >= 0 && z.y <= 475, z.x + "," + z.y)
        compare(CentralManager.showPreferencesDialogForZelbi, -1)
        tryCompare(CentralManager, "showPreferencesDialogForZelbi", newId, generousWait)
        CentralManager.showPreferencesDialogForZelbi = -1
        undoManager.undo()
        verify(record(newId).zelbiId !== newId)
    }

    function test_addZelbiHere() {
        var newId = Number(bzxFile.nextZelbiId())
        var p = logicalPoint(300, 400)
        mouseClick(test, p.x, p.y, Qt.RightButton)
        tryCompare(canvas.canvasMenu, "opened", true, generousWait)
        fuzzyCompare(canvas.canvasMenu.logicalX, 300, 1)
        fuzzyCompare(canvas.canvasMenu.logicalY, 400, 1)
        canvas.canvasMenu.addZelbiHere()
        var z = record(newId)
        compare(z.zelbiId, newId)
        compare(z.title, "Untitled")
        tryVerify(function () { return canvas.circleFor(newId) !== null }, generousWait)
        compare(canvas.circleFor(newId).title, "Untitled")
        fuzzyCompare(z.x, 300, 1)
        fuzzyCompare(z.y, 400, 1)
        compare(CentralManager.showPreferencesDialogForZelbi, newId)
        canvas.canvasMenu.close()
    }

    function test_circleMenu_data() {
        return [
            { tag: "Overview", item: 0, flag: "showHierarchyViewForZelbi" },
            { tag: "Overlap", item: 1, flag: "showOverlapViewForZelbiId" },
            { tag: "Edit", item: 3, flag: "showPreferencesDialogForZelbi" },
            { tag: "Merge", item: 5, flag: "showMergeDialogForZelbiId" }
        ]
    }

    function test_circleMenu(data) {
        var p = centreOf(circle(doubt))
        mouseMove(test, p.x, p.y)
        mouseClick(test, p.x, p.y, Qt.RightButton)
        var menu = canvas.circleMenu
        tryCompare(menu, "opened", true, generousWait)
        verify(circle(doubt).showContextMenu)
        compare(menu.itemAt(data.item).text, data.tag)
        menu.itemAt(data.item).triggered()
        compare(CentralManager[data.flag], doubt)
        menu.close()
        tryCompare(circle(doubt), "showContextMenu", false, generousWait)
        CentralManager[data.flag] = data.flag === "showOverlapViewForZelbiId" ? 0 : -1
    }

    function test_duplicateAndDeleteFromMenu() {
        var menu = canvas.circleMenu
        var p = centreOf(circle(doubt))
        mouseMove(test, p.x, p.y)
        mouseClick(test, p.x, p.y, Qt.RightButton)
        tryCompare(menu, "opened", true, generousWait)
        compare(menu.itemAt(6).text, "Duplicate")
        compare(menu.itemAt(8).text, "Delete")
        var count = bzxFile.zelbiIds().length
        menu.itemAt(6).triggered()
        compare(bzxFile.zelbiIds().length, count + 1)
        menu.itemAt(8).triggered()
        compare(bzxFile.zelbiIds().length, count)
        verify(record(doubt).zelbiId !== doubt)
        menu.close()
    }

    function test_doubleClickOpensHierarchy() {
        var p = centreOf(circle(doubt))
        mouseMove(test, p.x, p.y)
        mouseDoubleClickSequence(test, p.x, p.y)
        compare(CentralManager.showHierarchyViewForZelbi, doubt)
    }

    function test_circleDroppedOnAnotherNests() {
        dragMouse(centreOf(circle(doubt)), centreOf(circle(trust)))
        tryCompare(record(doubt), "parentZelbiId", trust, generousWait)
        tryVerify(function () { return canvas.circleFor(doubt) === null }, generousWait)
    }

    function test_restingOpensTheRingOnlyAfterTheDelay() {
        var p = centreOf(circle(trust))
        mouseMove(test, p.x, p.y)
        wait(200)
        verify(circle(trust).childPath === null || !circle(trust).childPath.open)
        mouseMove(test, 990, 790)
        wait(400)
        verify(circle(trust).childPath === null || !circle(trust).childPath.open)
        var hopeCircle = openTrustRing()
        verify(hopeCircle.visible)
    }

    // "Faith" under Hope: a grandchild of Trust. Gives its id.
    function addFaith() {
        var faith = Number(bzxFile.nextZelbiId())
        undoManager.addZelbi({ x: 10, y: 10, title: "Faith" })
        var record = bzxFile.zelbi(faith)
        record.parentZelbiId = hope
        undoManager.updateZelbi(record)
        return faith
    }

    // The circle on the open ring whose zelbi is zelbiId, or null.
    function circleOnRing(ring, zelbiId) {
        if (ring === null || !ring.open)
            return null
        for (var i = 0; i < ring.children.length; ++i) {
            var item = ring.children[i]
            var c = item.circle !== undefined ? item.circle : item
            if (c && c.zelbiId === zelbiId && c.visible)
                return c
        }
        return null
    }

    // A child's ring is made only when it is first needed: a text dragged over a child the
    // pointer never came to opens its ring at once, and the grandchild on it takes the text.
    function test_textDropOnAGrandchildNeverPointedAt() {
        var faith = addFaith()
        var item = textDragComponent.createObject(test, { start: 10, length: 4, sourceId: 1, questionId: 1 })
        item.begin(990, 790)
        var p = centreOf(circle(trust))
        item.moveTo(p.x - 3, p.y - 3)
        item.moveTo(p.x, p.y)
        var hopeCircle = null
        tryVerify(function () {
            hopeCircle = circleOnRing(circle(trust).childPath, hope)
            return hopeCircle !== null && hopeCircle.hasChildren
        }, generousWait)
        compare(hopeCircle.childPath, null)
        var q = centreOf(hopeCircle)
        item.moveTo(q.x - 3, q.y - 3)
        item.moveTo(q.x, q.y)
        var faithCircle = null
        tryVerify(function () {
            faithCircle = circleOnRing(hopeCircle.childPath, faith)
            return faithCircle !== null
        }, generousWait)
        // In steps, as a hand moves. The grandchild lies beyond the ring of Trust's children:
        // on the way the drag leaves that ring but stays on the child's own.
        var r = centreOf(faithCircle)
        for (var step = 1; step <= 8; ++step)
            item.moveTo(q.x + (r.x - q.x) * step / 8, q.y + (r.y - q.y) * step / 8)
        tryVerify(function () { return canvas.dropTracker.target === faithCircle }, generousWait)
        verify(item.finish())
        compare(highlightsOf(faith).filter(function (h) { return h.start === 10 && h.end === 14 }).length, 1)
        compare(highlightsOf(hope).filter(function (h) { return h.start === 10 }).length, 0)
    }

    function test_countsSumChildren() {
        CentralManager.showNumberOfCodingsInZelbis = true
        compare(circle(trust).codingText, "1 (2)")
        compare(circle(doubt).codingText, "1")
        dragMouse(centreOf(circle(doubt)), centreOf(circle(trust)))
        tryCompare(circle(trust), "codingText", "1 (3)", generousWait)
    }

    // A grandchild's codings change the totals above it although its circle was never made
    // (its ring never opened), and undoing the coding brings them back.
    function test_grandchildCodedUnseenChangesTheTotalsAbove() {
        var faith = addFaith()
        CentralManager.showNumberOfCodingsInZelbis = true
        compare(circle(trust).codingText, "1 (2)")
        var highlight = instantiator.highlight()
        highlight.zelbiId = faith
        highlight.sourceId = 1
        highlight.questionId = 1
        highlight.start = 60
        highlight.length = 5
        var ring = circle(trust).childPath
        var hopeCircle = null
        for (var i = 0; i < ring.children.length; ++i) {
            var c = ring.children[i].circle
            if (c && c.zelbiId === hope)
                hopeCircle = c
        }
        compare(hopeCircle.childPath, null)
        compare(hopeCircle.codingText, "1")
        undoManager.addHighlight(highlight)
        tryCompare(circle(trust), "codingText", "1 (3)", generousWait)
        tryCompare(hopeCircle, "codingText", "1 (2)", generousWait)
        undoManager.undo()
        tryCompare(circle(trust), "codingText", "1 (2)", generousWait)
        tryCompare(hopeCircle, "codingText", "1", generousWait)
    }

    function test_circleDroppedOnItsOwnChildStays() {
        var hopeCircle = openTrustRing()
        var from = centreOf(circle(trust))
        var to = centreOf(hopeCircle)
        dragMouse(from, to)
        compare(record(trust).parentZelbiId <= 0, true)
        compare(record(trust).x, 140)
        compare(record(trust).y, 105)
        var back = centreOf(circle(trust))
        fuzzyCompare(back.x, from.x, 0.5)
        fuzzyCompare(back.y, from.y, 0.5)
    }

    // Deeper down too: a child let go on its own child stays where it is, and so does
    // the grandchild.
    function test_childDroppedOnItsOwnChildStays() {
        var grandchildId = Number(bzxFile.nextZelbiId())
        undoManager.addZelbi({ x: 10, y: 10, title: "Faith" })
        var grandchild = record(grandchildId)
        grandchild.parentZelbiId = hope
        undoManager.updateZelbi(grandchild)
        var steps = undoManager.count
        var hopeCircle = openTrustRing()
        tryVerify(function () { return hopeCircle.hasChildren }, generousWait)
        var from = centreOf(hopeCircle)
        mouseMove(test, from.x, from.y)
        mouseMove(test, from.x + 1, from.y)
        tryVerify(function () { return canvas.mouseTracker.level1 === hopeCircle }, generousWait)
        var ring = hopeCircle.childPath
        tryVerify(function () { return ring !== null && ring.open && ring.children.length > 0 }, generousWait)
        var faithCircle = null
        tryVerify(function () {
            for (var i = 0; i < ring.children.length; ++i) {
                if (ring.children[i].zelbiId === grandchildId)
                    faithCircle = ring.children[i]
            }
            return faithCircle !== null && faithCircle.visible
        }, generousWait)
        // Its children stay in view while it is dragged, and the drag is over its child.
        var to = centreOf(faithCircle)
        mousePress(test, from.x, from.y)
        for (var step = 1; step <= 8; ++step)
            mouseMove(test, from.x + (to.x - from.x) * step / 8, from.y + (to.y - from.y) * step / 8, 10,
                      Qt.LeftButton)
        tryVerify(function () { return canvas.dropTracker.target === faithCircle }, generousWait)
        verify(ring.open)
        mouseRelease(test, to.x, to.y)
        compare(record(hope).parentZelbiId, trust)
        compare(record(grandchildId).parentZelbiId, hope)
        compare(undoManager.count, steps)
    }

    function test_childDraggedToEmptyCanvasBecomesTopLevel() {
        var hopeCircle = openTrustRing()
        var from = centreOf(hopeCircle)
        mouseMove(test, from.x, from.y)
        mouseMove(test, from.x + 1, from.y)
        tryVerify(function () { return canvas.mouseTracker.level1 === hopeCircle }, generousWait)
        dragMouse(from, logicalPoint(400, 420))
        tryVerify(function () { return record(hope).parentZelbiId <= 0 }, generousWait)
        fuzzyCompare(record(hope).x, 400, 2)
        fuzzyCompare(record(hope).y, 420, 2)
        tryVerify(function () { return canvas.circleFor(hope) !== null }, generousWait)
    }

    function test_circleMovedAndReleasedOffCanvas() {
        dragMouse(centreOf(circle(doubt)), logicalPoint(500, 300))
        fuzzyCompare(record(doubt).x, 500, 2)
        fuzzyCompare(record(doubt).y, 300, 2)
        var before = centreOf(circle(doubt))
        dragMouse(before, Qt.point(test.width - 5, test.height - 5))
        fuzzyCompare(record(doubt).x, 500, 2)
        var back = centreOf(circle(doubt))
        fuzzyCompare(back.x, before.x, 0.5)
        fuzzyCompare(back.y, before.y, 0.5)
    }

    function test_autoArrangedDragRearranges() {
        CentralManager.autoArrangeZelbis = true
        tryCompare(canvas.zelbisModel, "manualSort", true, generousWait)
        tryVerify(function () { return canvas.zelbisModel.manualSortOrder.length === 2 }, generousWait)
        dragMouse(centreOf(circle(trust)), logicalPoint(600, 262))
        tryVerify(function () { return Number(canvas.zelbisModel.manualSortOrder[1]) === trust }, generousWait)
        compare(record(trust).x, 140)
    }
}
