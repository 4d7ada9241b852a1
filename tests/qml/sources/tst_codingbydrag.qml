import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/canvas"
import "qrc:///qml/sources"

// Text dragged from an answer onto the real zelbi canvas beside it, as on the main screen.
TestCase {
    id: test
    name: "CodingByDrag"
    when: windowShown
    visible: true
    width: 1400
    height: 800

    readonly property int trust: 1
    property var screen: null

    Component {
        id: screenComponent
        Item {
            property alias canvasColumn: canvasColumn
            property alias sourceColumn: sourceColumn
            width: 1400
            height: 800
            CanvasColumn {
                id: canvasColumn
                width: 800
                height: parent.height
            }
            SourceColumn {
                id: sourceColumn
                x: 800
                width: 600
                height: parent.height
            }
        }
    }

    function init() {
        CentralManager.switchToDefaultView()
        screen = createTemporaryObject(screenComponent, test)
    }

    function cleanup() {
        screen = null
        verify(fixture.reopen())
    }

    function shownItem() {
        var panel = screen.sourceColumn.sourcePanel
        tryVerify(function () { var item = panel.answerItem(0); return item !== null && item.loaded }, generousWait)
        return panel.answerItem(0)
    }

    function circleOf(zelbiId) {
        var canvas = null
        tryVerify(function () { canvas = screen.canvasColumn.canvas; return canvas !== null && canvas.circleFor(zelbiId) }, generousWait)
        return canvas.circleFor(zelbiId)
    }

    function codedSpans(zelbiId) {
        return bzxFile.highlightIdsByZelbiId(zelbiId).map(function (id) { return bzxFile.highlight(id) })
    }

    // Presses inside the selection and moves the pointer in steps to the target.
    // The events go to the window, as a hand's do: the text view may be unloaded while the
    // pointer is away from it (a long answer's piece scrolled out of reach), and an event
    // aimed at an item that is gone cannot be delivered.
    function dragSelection(item, target, holdMs) {
        var text = item.textView
        var rect = text.positionToRectangle(text.selectionStart + 1)
        var from = text.mapToItem(test, rect.x + 2, rect.y + rect.height / 2)
        mousePress(test, from.x, from.y)
        verify(item.dragArea.dragging)
        var to = target.mapToItem(test, target.width / 2, target.height / 2)
        var steps = 6
        for (var i = 1; i <= steps; ++i)
            mouseMove(test, from.x + (to.x - from.x) * i / steps, from.y + (to.y - from.y) * i / steps, 10)
        wait(holdMs)
        mouseRelease(test, to.x, to.y)
    }

    function test_selectionDroppedOnACircleIsCodedThere() {
        var item = shownItem()
        var before = codedSpans(trust).length
        // Not coded into Trust yet: a span inside one of its codings would merge with it.
        item.textView.select(40, 46)
        dragSelection(item, circleOf(trust), 850)
        tryVerify(function () { return codedSpans(trust).length === before + 1 }, generousWait)
        var coded = codedSpans(trust).filter(function (h) { return h.start === 40 + item.styledOffset && h.length === 6 })
        compare(coded.length, 1)
        compare(coded[0].sourceId, item.sourceId)
        // A held drag keeps the selection; the symbol goes.
        compare(item.textView.selectionStart, 40)
        compare(screen.sourceColumn.textDrag.active, false)
    }

    // A long answer is laid out in pieces, only those near the view; a span coded in a later
    // piece is stored where it lies in the whole answer, as in a short one, and undoing takes
    // it back.
    function test_spanInALaterPieceOfALongAnswerIsStoredInTheWholeAnswer() {
        var panel = screen.sourceColumn.sourcePanel
        var first = shownItem()
        var sourceId = first.sourceId
        var words = []
        for (var i = 0; i < 12000; ++i)
            words.push("word" + i)
        var whole = words.join(" ")
        var record = bzxFile.answer(bzxFile.answer(sourceId, first.questionId).answerId)
        record.answer = whole
        undoManager.updateAnswer(record)
        var pieced = null
        tryVerify(function () {
            pieced = panel.answerItem(0)
            return pieced !== null && pieced.pieces !== undefined && pieced.pieces.length > 4 && pieced.loaded
        }, generousWait)
        verify(pieced.pieceItem(pieced.pieces.length - 1) === null)

        // Scrolled to the fourth piece, again should the panel's restoring of the reading
        // position, once everything loaded, take the view back to the top.
        // The view must have stayed there since the last look, with no restoring to come.
        var piece = null
        tryVerify(function () {
            var held = Math.abs(panel.flickable.contentY - pieced.pieceTop(3)) <= 1
            if (!held)
                panel.flickable.contentY = pieced.pieceTop(3)
            piece = pieced.pieceItem(3)
            return held && panel.allLoaded && !panel.restoringPosition && piece !== null && piece.loaded
        }, generousWait)
        var shown = piece.textView.getText(0, piece.textView.length)
        // A word well inside the piece, with the spaces around it, found once in the whole.
        var at = shown.indexOf(" word", 100)
        verify(at >= 0)
        var target = shown.substring(at, shown.indexOf(" ", at + 1) + 1)
        var before = codedSpans(trust).length
        piece.textView.select(at + 1, at + target.length - 1)
        dragSelection(piece, circleOf(trust), 850)
        tryVerify(function () { return codedSpans(trust).length === before + 1 }, generousWait)
        var coded = codedSpans(trust).filter(function (h) { return h.sourceId === sourceId
                                                                   && h.length === target.length - 2 })
        compare(coded.length, 1)
        compare(coded[0].start, whole.indexOf(target) + 1)

        undoManager.undo()
        tryVerify(function () { return codedSpans(trust).length === before }, generousWait)
    }
}
