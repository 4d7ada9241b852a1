import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/sources"
import "qrc:///qml/views/quotes"
import "Projects.js" as Projects

TestCase {
    id: test
    name: "AnswerItem"
    when: windowShown
    // Input reaches only what is shown.
    visible: true
    width: 1000
    height: 800

    readonly property int trust: 1
    readonly property int questionId: 1
    property var column: null
    property var dropped: []

    Component {
        id: columnComponent
        SourceColumn {
            x: 300
            width: 600
            height: 800
        }
    }

    // Stands where the canvas would be, and records what text drags bring.
    DropArea {
        id: target
        x: 0
        y: 0
        width: 200
        height: 200
        keys: ["text"]
        onDropped: {
            test.dropped = test.dropped.concat([{ start: drop.source.start, length: drop.source.length,
                                                  sourceId: drop.source.sourceId,
                                                  questionId: drop.source.questionId }])
            drop.accept()
        }
    }

    function init() {
        dropped = []
        CentralManager.currentSourceId = -1
        CentralManager.showAnswerEditor = null
        CentralManager.switchToDefaultView()
    }

    function cleanup() {
        CentralManager.showAnswerEditor = null
        column = null
        verify(fixture.reopen())
    }

    function shownItem() {
        var panel = column.sourcePanel
        tryVerify(function () { return panel.itemCount > 0 && panel.answerItem(0) !== null }, generousWait)
        return panel.answerItem(0)
    }

    function textOf(item) {
        return item.textView.getText(0, item.textView.length)
    }

    function setAnswer(sourceId, text) {
        var stored = bzxFile.answer(sourceId, questionId)
        var record = bzxFile.answer(stored.answerId)
        record.answer = text
        undoManager.updateAnswer(record)
    }

    // The fixture project with a source "S" answering "hello world", shown in the column.
    function showHelloWorld() {
        var id = Projects.addSource("S", "Ann")
        setAnswer(id, "hello world")
        column = createTemporaryObject(columnComponent, test)
        tryVerify(function () { return column.tabs.currentIds.length > 0 }, generousWait)
        column.tabs.switchToSource(id, CentralManager.currentSourceId)
        var item = shownItem()
        tryCompare(item, "sourceId", id, generousWait)
        tryVerify(function () { return textOf(item) === "hello world" }, generousWait)
        tryCompare(item, "loaded", true, generousWait)
        return item
    }

    function highlightsOf(sourceId) {
        return bzxFile.highlights(sourceId).filter(function (h) { return h.sourceId === sourceId })
    }

    function test_blankSourcePlaceholderAndEditing() {
        Projects.open(CentralManager, true, [], test)
        column = createTemporaryObject(columnComponent, test)
        column.tabBar.newSourceMenu.items[0].trigger()
        tryVerify(function () { return CentralManager.currentSourceId > 0 }, generousWait)
        compare(column.tabs.currentIds, [CentralManager.currentSourceId])
        var item = shownItem()
        compare(item.showsPlaceholder, false)
        tryCompare(item, "showsPlaceholder", true, generousWait)
        compare(item.placeholder.text,
                "-- This source does not have any text yet. You can edit it by clicking on this placeholder. --")

        mouseClick(item.placeholder)
        compare(item.answerMenu.items[0].text, "Edit Source Text")
        item.answerMenu.items[0].trigger()
        verify(CentralManager.showAnswerEditor !== null)
        compare(CentralManager.showAnswerEditor.answerId, item.answerId)
        compare(CentralManager.showAnswerEditor.cursor, 0)
        if (typeof item.answerMenu.__dismissMenu === "function")
            item.answerMenu.__dismissMenu()

        var steps = undoManager.count
        setAnswer(item.sourceId, "hello world")
        tryVerify(function () { return textOf(item) === "hello world" }, generousWait)
        compare(item.showsPlaceholder, false)
        compare(undoManager.count, steps + 1)
        undoManager.undo()
        tryCompare(item, "showsPlaceholder", true, generousWait)
    }

    function test_structuredItemShowsQuestion() {
        column = createTemporaryObject(columnComponent, test)
        var item = shownItem()
        tryCompare(item, "question", bzxFile.question(questionId).question, generousWait)
        compare(item.answerMenu.items[0].text, "Edit Answer")
        verify(item.height >= item.textView.preferredHeight + 250)
    }

    function test_shortcutCoding_data() {
        return [
            { tag: "assigned key", key: "a", modifiers: Qt.NoModifier, coded: true },
            { tag: "with Ctrl", key: "a", modifiers: Qt.ControlModifier, coded: false },
            { tag: "unassigned key", key: "q", modifiers: Qt.NoModifier, coded: false }
        ]
    }

    function test_shortcutCoding(data) {
        undoManager.setZelbiShortcut("A", trust)
        var item = showHelloWorld()
        item.textView.select(6, 11)
        item.textView.forceActiveFocus()
        keyPress(data.key, data.modifiers)
        keyRelease(data.key, data.modifiers)
        var coded = highlightsOf(item.sourceId)
        if (!data.coded) {
            wait(100)
            compare(highlightsOf(item.sourceId).length, 0)
            return
        }
        tryVerify(function () { return highlightsOf(item.sourceId).length === 1 }, generousWait)
        var highlight = highlightsOf(item.sourceId)[0]
        compare(highlight.zelbiId, trust)
        compare(highlight.start, 6)
        compare(highlight.length, 5)

        var bar = item.highlightsBar
        tryCompare(bar.repeater, "count", 1, generousWait)
        var rect = bar.repeater.itemAt(0)
        tryVerify(function () { return rect.height > 1 }, generousWait)
        var line = item.textView.positionToRectangle(6)
        verify(Math.abs(rect.y - line.y) <= line.height, "bar at " + rect.y + ", line at " + line.y)
        compare(rect.highlightId, highlight.highlightId)

        bar.menu.highlightId = rect.highlightId
        compare(bar.menu.items[0].text, "Remove Highlight")
        bar.menu.items[0].trigger()
        tryCompare(bar.repeater, "count", 0, generousWait)
        compare(highlightsOf(item.sourceId).length, 0)
    }

    function test_hoverShowsZelbiTitle() {
        undoManager.setZelbiShortcut("A", trust)
        var item = showHelloWorld()
        item.textView.select(0, 5)
        item.textView.forceActiveFocus()
        keyClick("a")
        var bar = item.highlightsBar
        tryCompare(bar.repeater, "count", 1, generousWait)
        var rect = bar.repeater.itemAt(0)
        tryVerify(function () { return rect.height > 1 }, generousWait)
        var heard = []
        var listener = function (id) { heard.push(id) }
        CentralManager.notifyHighlightHovered.connect(listener)
        mouseMove(bar, rect.x + rect.width / 2, rect.y + rect.height / 2)
        tryCompare(bar, "hoveredHighlight", rect.highlightId, generousWait)
        compare(item.textView.currentHighlight, rect.highlightId)
        compare(bar.toolTip.shownTitle, "Trust")
        verify(bar.toolTip.visible)
        compare(bar.toolTip.opacity, 0.8)
        mouseMove(bar, bar.width / 2, bar.height - 1)
        tryCompare(bar, "hoveredHighlight", -1, generousWait)
        CentralManager.notifyHighlightHovered.disconnect(listener)
        compare(heard, [rect.highlightId, -1])
    }

    function pointOfPosition(item, position) {
        var rect = item.textView.positionToRectangle(position)
        return { x: rect.x + 2, y: rect.y + rect.height / 2 }
    }

    function test_textDragCodesWhereDropped() {
        var item = showHelloWorld()
        item.textView.select(6, 11)
        var inside = pointOfPosition(item, 8)
        mousePress(item.textView, inside.x, inside.y)
        verify(item.dragArea.dragging)
        var over = target.mapToItem(item.textView, target.width / 2, target.height / 2)
        mouseMove(item.textView, over.x, over.y)
        wait(850)
        mouseRelease(item.textView, over.x, over.y)
        compare(dropped.length, 1)
        compare(dropped[0], { start: 6 + item.styledOffset, length: 5, sourceId: item.sourceId,
                              questionId: questionId })
        compare(item.textView.selectedText, "world")
        compare(column.textDrag.dragItem.visible, false)
    }

    function test_quickClickOnSelectionOnlyClearsIt() {
        var item = showHelloWorld()
        item.textView.select(6, 11)
        var inside = pointOfPosition(item, 8)
        mouseClick(item.textView, inside.x, inside.y)
        compare(item.textView.selectedText, "")
        compare(dropped.length, 0)
        compare(item.dragArea.dragging, false)
    }

    function test_pressOutsideSelectionDoesNotDrag() {
        var item = showHelloWorld()
        item.textView.select(6, 11)
        var outside = pointOfPosition(item, 2)
        mousePress(item.textView, outside.x, outside.y)
        compare(item.dragArea.dragging, false)
        mouseRelease(item.textView, outside.x, outside.y)
    }

    // A zelbi's quote drags like the answer it was cut from and widens from there, in
    // positions of the answer's text, which the stored answer's tags do not count.
    function test_zelbiQuoteCodesAndWidensInTextPositions() {
        showHelloWorld()
        var id = Projects.addSource("Tagged", "Ann")
        setAnswer(id, "<b>hello</b> world")
        var piece = bzxFile.partialAnswer(id, questionId, 6, 5)
        verify(piece.offset > 6, "stored after the tags")
        ZelbiQuotes.publish([piece], [trust])
        CentralManager.showHierarchyViewForZelbi = trust
        var page = null
        // Until the page has slid into place, too: a drag aimed while it still moves misses.
        tryVerify(function () {
            page = column.pages.currentPage
            return page && page.quoteAt(0) !== null && page.quoteAt(0).complete && !column.pages.busy
        }, generousWait)
        var quote = page.quoteAt(0)
        compare(quote.textView.getText(0, quote.textView.length), "world")
        compare(quote.styledOffset, 6)
        verify(quote.moreBeforeButton.enabled)

        quote.textView.select(1, 4)
        var rect = quote.textView.positionToRectangle(2)
        mousePress(quote.textView, rect.x + 2, rect.y + rect.height / 2)
        var over = target.mapToItem(quote.textView, target.width / 2, target.height / 2)
        mouseMove(quote.textView, over.x, over.y)
        mouseRelease(quote.textView, over.x, over.y)
        compare(dropped.length, 1)
        compare(dropped[0], { start: 7, length: 3, sourceId: id, questionId: questionId })
        compare(column.textDrag.dragItem.visible, false)
        // A right click on a quote, which has no answer menu, is no drag and no error.
        mouseClick(quote.textView, rect.x + 2, rect.y + rect.height / 2, Qt.RightButton)
        compare(dropped.length, 1)

        mouseClick(quote.moreBeforeButton)
        tryCompare(quote, "shownLength", 11, generousWait)
        compare(quote.textView.getText(0, quote.textView.length), "hello world")
        compare(quote.styledOffset, 0)
        verify(!quote.moreBeforeButton.enabled)
    }

    Component {
        id: pieceComponent
        AnswerItem {
            width: 500
        }
    }

    // A piece of an answer shown from an offset codes at positions of the whole answer.
    function test_pieceFromOffsetDragsWholeAnswerPositions() {
        var id = Projects.addSource("Piece", "Ann")
        setAnswer(id, "<b>bold</b> and plain text")
        var piece = createTemporaryObject(pieceComponent, test, {
            sourceId: id, questionId: questionId, answer: "and plain text", plainOffset: 5,
            textDrag: textDragHost.drag })
        tryCompare(piece, "loaded", true, generousWait)
        compare(piece.styledOffset, bzxFile.mapPositionToStyledAnswer(id, questionId, 5))
        piece.textView.select(4, 9)
        compare(piece.selectedSpan().start, 4 + piece.styledOffset)
        compare(piece.selectedSpan().length, 5)
    }

    Item {
        id: textDragHost
        anchors.fill: parent
        property alias drag: hostedDrag
        TextDrag { id: hostedDrag }
    }

    function test_copyAddsTheSourceTitle() {
        var item = showHelloWorld()
        item.textView.select(6, 11)
        compare(item.copyText(), "world\n\n-- S --\n\n\n")
        item.copy()
    }

    function test_userSelectionIsShared() {
        var item = showHelloWorld()
        CentralManager.currentMemoId = -1
        item.textView.select(0, 5)
        verify(CentralManager.hasUserSelectedText)
        item.textView.deselect()
        verify(!CentralManager.hasUserSelectedText)
    }
}
