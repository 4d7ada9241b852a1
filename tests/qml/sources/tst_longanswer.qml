import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/canvas"
import "qrc:///qml/sources"

// A long answer is laid out in pieces; its one selection runs across a cut between two
// pieces as in a text shown whole, by mouse and by keyboard, and is coded as it is.
TestCase {
    id: test
    name: "LongAnswerSelection"
    when: windowShown
    visible: true
    width: 1400
    height: 800

    readonly property int trust: 1
    property var screen: null
    property var pieced: null
    // Where the second piece starts in the whole answer, and the pieces on either side.
    property int cut: -1
    property var before: null
    property var after: null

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

    // The first source's answer made long, and the panel held where the first cut is in view.
    function init() {
        CentralManager.switchToDefaultView()
        screen = createTemporaryObject(screenComponent, test)
        var panel = screen.sourceColumn.sourcePanel
        tryVerify(function () { var item = panel.answerItem(0); return item !== null && item.loaded }, generousWait)
        var first = panel.answerItem(0)
        var words = []
        for (var i = 0; i < 6000; ++i)
            words.push("word" + i)
        var record = bzxFile.answer(bzxFile.answer(first.sourceId, first.questionId).answerId)
        record.answer = words.join(" ")
        undoManager.updateAnswer(record)
        tryVerify(function () {
            pieced = panel.answerItem(0)
            return pieced !== null && pieced.pieces !== undefined && pieced.pieces.length > 2 && pieced.loaded
        }, generousWait)
        tryVerify(function () {
            var top = pieced.pieceTop(1) - panel.flickable.height / 2
            var held = Math.abs(panel.flickable.contentY - top) <= 1
            if (!held)
                panel.flickable.contentY = top
            before = pieced.pieceItem(0)
            after = pieced.pieceItem(1)
            return held && panel.allLoaded && !panel.restoringPosition && before !== null && before.loaded
                    && after !== null && after.loaded
        }, generousWait)
        cut = after.styledOffset
        verify(cut > 0)
        compare(before.styledOffset + before.textView.length, cut)
    }

    function cleanup() {
        pieced = null
        before = null
        after = null
        screen = null
        verify(fixture.reopen())
    }

    // Where the character at a position of the whole answer is, in the test's coordinates:
    // its left edge, in its line's middle.
    function pointAt(position) {
        var piece = position < cut ? before : after
        var text = piece.textView
        var rect = text.positionToRectangle(position - piece.styledOffset)
        return text.mapToItem(test, rect.x + 1, rect.y + rect.height / 2)
    }

    function dragOver(from, to) {
        var a = pointAt(from)
        var b = pointAt(to)
        mousePress(test, a.x, a.y)
        var steps = 6
        for (var i = 1; i <= steps; ++i)
            mouseMove(test, a.x + (b.x - a.x) * i / steps, a.y + (b.y - a.y) * i / steps, 10)
        mouseRelease(test, b.x, b.y)
    }

    function click(position, modifiers) {
        var at = pointAt(position)
        mouseClick(test, at.x, at.y, Qt.LeftButton, modifiers === undefined ? Qt.NoModifier : modifiers)
    }

    // A piece shows [start, end) of its own text selected, or nothing when that is empty.
    function comparePart(piece, start, end) {
        var text = piece.textView
        if (end <= start) {
            compare(text.selectionEnd - text.selectionStart, 0)
            return
        }
        compare(text.selectionStart, start)
        compare(text.selectionEnd, end)
    }

    // [start, end) of the whole answer, and each piece's part of it.
    function compareSelection(start, end) {
        compare(pieced.selectionStart, start)
        compare(pieced.selectionEnd, end)
        comparePart(before, Math.min(start, cut) - before.styledOffset, Math.min(end, cut) - before.styledOffset)
        comparePart(after, Math.max(start, cut) - cut, Math.max(end, cut) - cut)
    }

    function test_dragOverACutSelectsBothSides_data() {
        return [
            { tag: "forwards", from: -20, to: 25 },
            { tag: "backwards", from: 25, to: -20 },
        ]
    }

    function test_dragOverACutSelectsBothSides(data) {
        dragOver(cut + data.from, cut + data.to)
        compareSelection(cut - 20, cut + 25)
        verify(CentralManager.hasUserSelectedText)
        // Repainting a piece's highlights takes its part away and puts it back: still one
        // selection over both.
        before.textView.highlighter.rehighlight()
        after.textView.highlighter.rehighlight()
        compareSelection(cut - 20, cut + 25)
    }

    // One selection at a time: a click in one piece clears the part shown in the other.
    function test_clickInOnePieceClearsTheOther() {
        dragOver(cut - 20, cut + 25)
        click(cut + 60)
        compareSelection(cut + 60, cut + 60)
        verify(!pieced.hasSelection)
        // A selection made in one piece alone, as a memo's range is, replaces the other.
        dragOver(cut - 20, cut + 25)
        after.textView.select(30, 40)
        compareSelection(cut + 30, cut + 40)
    }

    // From the click to the shift-click, not from the later piece's own cursor.
    function test_shiftClickAcrossACut() {
        click(cut + 40)
        click(cut - 30)
        click(cut + 15, Qt.ShiftModifier)
        compareSelection(cut - 30, cut + 15)
        click(cut + 35, Qt.ShiftModifier)
        compareSelection(cut - 30, cut + 35)
    }

    function test_keyboardSelectionCrossesACut() {
        click(cut - 3)
        for (var i = 0; i < 6; ++i)
            keyClick(Qt.Key_Right, Qt.ShiftModifier)
        compareSelection(cut - 3, cut + 3)
        for (i = 0; i < 8; ++i)
            keyClick(Qt.Key_Left, Qt.ShiftModifier)
        compareSelection(cut - 5, cut - 3)
        // A line down from the last line of the first piece is in the second.
        click(cut - 2)
        keyClick(Qt.Key_Down, Qt.ShiftModifier)
        verify(pieced.selectionEnd > cut)
        compare(pieced.selectionStart, cut - 2)
        compareSelection(cut - 2, pieced.selectionEnd)
    }

    function test_selectionOverACutIsCodedExactly() {
        var canvas = null
        tryVerify(function () { canvas = screen.canvasColumn.canvas; return canvas !== null && canvas.circleFor(trust) }, generousWait)
        var circle = canvas.circleFor(trust)
        var coded = function () { return bzxFile.highlightIdsByZelbiId(trust).map(function (id) { return bzxFile.highlight(id) })
                                         .filter(function (h) { return h.sourceId === pieced.sourceId }) }
        var count = coded().length
        dragOver(cut - 20, cut + 25)
        var from = pointAt(cut - 10)
        var to = circle.mapToItem(test, circle.width / 2, circle.height / 2)
        mousePress(test, from.x, from.y)
        for (var i = 1; i <= 6; ++i)
            mouseMove(test, from.x + (to.x - from.x) * i / 6, from.y + (to.y - from.y) * i / 6, 10)
        wait(850)
        mouseRelease(test, to.x, to.y)
        tryVerify(function () { return coded().length === count + 1 }, generousWait)
        var spans = coded().filter(function (h) { return h.start === cut - 20 })
        compare(spans.length, 1)
        compare(spans[0].length, 45)
    }
}
