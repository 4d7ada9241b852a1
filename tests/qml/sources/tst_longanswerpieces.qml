import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/sources"

// A long answer makes only the pieces near the view, from the first moment: a piece made
// far away and taken away again moments later would take the text from under a click. A
// click on a piece that is still being made, or whose text is not in yet, is answered once
// that text is in.
TestCase {
    id: test
    name: "LongAnswerPieces"
    when: windowShown
    visible: true
    width: 600
    height: 800

    Component {
        id: panelComponent
        Flickable {
            id: flickable
            property alias pieced: pieced
            width: 600
            height: 800
            contentHeight: pieced.height
            LongAnswerItem {
                id: pieced
                flickable: flickable
                answerId: 1
                questionId: 1
                sourceId: 1
            }
        }
    }

    function pieces(count) {
        var list = []
        for (var i = 0; i < count; ++i)
            list.push({ offset: i * 12000, markup: "word ".repeat(2400) })
        return list
    }

    // The indexes of the pieces being made or made.
    function made(pieced) {
        var indexes = []
        var index = 0
        for (var i = 0; i < pieced.children.length; ++i) {
            var child = pieced.children[i]
            if (child.nearView === undefined)
                continue
            if (child.active)
                indexes.push(index)
            ++index
        }
        return indexes
    }

    function test_onlyPiecesNearTheViewAreMade_data() {
        return [
            { tag: "one piece", count: 1 },
            { tag: "thirty pieces", count: 30 },
            { tag: "three hundred pieces", count: 300 }
        ]
    }

    function test_onlyPiecesNearTheViewAreMade(data) {
        var panel = createTemporaryObject(panelComponent, test)
        panel.pieced.pieces = pieces(data.count)
        // Before the column has laid its pieces out: only the first, which stands where it will.
        compare(made(panel.pieced), [0])
        tryVerify(function () { return panel.pieced.loaded }, generousWait, "the pieces in view are in")
        var near = made(panel.pieced)
        verify(near.length >= 1 && near[0] === 0, JSON.stringify(near))
        // Each piece is about a screenful or more: the view and a screen below it hold a few.
        verify(near[near.length - 1] < Math.min(data.count, 6), JSON.stringify(near))
        for (var i = near.length; i < data.count; ++i)
            compare(panel.pieced.pieceItem(i), null, "piece " + i + " was never made")
    }

    // The loader of the piece under a point of the test's window.
    function pieceLoaderAt(pieced, x, y) {
        for (var i = 0; i < pieced.children.length; ++i) {
            var child = pieced.children[i]
            if (child.nearView === undefined)
                continue
            var at = child.mapFromItem(test, x, y)
            if (at.y >= 0 && at.y < child.height)
                return child
        }
        return null
    }

    // Sets the panel in motion as a user does: a jump to the text's end (the scroll bar
    // dragged down, the wheel turned fast), or the window made much wider, so that the
    // pieces under the view move by several screens.
    function setInMotion(panel, how) {
        if (how === "jump")
            panel.contentY = panel.contentHeight - panel.height
        else
            panel.width = 1400
    }

    function test_aClickOnAPieceNotInYetIsAnswered_data() {
        return [
            { tag: "right click, jump, piece being made", how: "jump", when: "made", button: Qt.RightButton },
            { tag: "right click, jump, text not in", how: "jump", when: "text", button: Qt.RightButton },
            { tag: "click, jump, piece being made", how: "jump", when: "made", button: Qt.LeftButton },
            { tag: "right click, resize, text not in", how: "resize", when: "text", button: Qt.RightButton },
            { tag: "click, resize, text not in", how: "resize", when: "text", button: Qt.LeftButton }
        ]
    }

    // The click comes at the worst moment: while the piece under the pointer is still being
    // made (right after the view moved, before the program had a moment), or once it is
    // made and its text is not in yet. It is answered there as soon as the text is in.
    function test_aClickOnAPieceNotInYetIsAnswered(data) {
        var panel = createTemporaryObject(panelComponent, test)
        panel.width = data.how === "resize" ? 300 : 600
        panel.pieced.pieces = pieces(30)
        tryVerify(function () { return panel.pieced.loaded }, generousWait, "the pieces in view are in")
        if (data.how === "resize") {
            // Deep in a piece several screens long at this width.
            panel.contentY = panel.pieced.pieceTop(2) + 3 * panel.height
            tryVerify(function () { return panel.pieced.loaded }, generousWait)
        }
        var x = panel.width / 2
        var y = panel.height / 2
        var clicked = false
        var click = function () {
            clicked = true
            mouseClick(test, x, y, data.button)
        }
        if (data.when === "made") {
            setInMotion(panel, data.how)
            verify(pieceLoaderAt(panel.pieced, x, y).item === null, "the piece under the pointer is being made")
            click()
        } else {
            // The moment a piece under the pointer is made, before its text is in.
            var textWasIn = true
            var watched = []
            for (var i = 0; i < panel.pieced.children.length; ++i) {
                var loader = panel.pieced.children[i]
                if (loader.nearView === undefined)
                    continue
                var made = function (loader) {
                    return function () {
                        if (!clicked && pieceLoaderAt(panel.pieced, x, y) === loader) {
                            textWasIn = loader.item.loaded || loader.item.textView.length > 0
                            click()
                        }
                    }
                }(loader)
                loader.loaded.connect(made)
                watched.push({ loader: loader, made: made })
            }
            setInMotion(panel, data.how)
            tryVerify(function () { return clicked }, generousWait, "a piece made under the pointer")
            watched.forEach(function (entry) { entry.loader.loaded.disconnect(entry.made) })
            verify(!textWasIn, "clicked before the piece's text was in")
        }
        var pieced = panel.pieced
        var answered = null
        var position = -1
        if (data.button === Qt.RightButton) {
            tryVerify(function () { answered = pieceWithOpenMenu(pieced); return answered !== null }, generousWait,
                      "the menu opened")
            position = answered.answerMenu.cursor - answered.plainOffset
            answered.answerMenu.__dismissMenu()
        } else {
            tryVerify(function () { return pieced.selectionCursor >= 0 }, generousWait, "the cursor placed")
            compare(pieced.selectionAnchor, pieced.selectionCursor)
            answered = pieceWithKeyboard(pieced)
            verify(answered !== null, "a piece has the keyboard")
            position = pieced.selectionCursor - answered.styledOffset
        }
        var view = answered.textView
        verify(position >= 0 && position <= view.length, position)
        // On the line under the pointer. At the end the view stands still once the text is in;
        // after a resize, pieces above are still laid out anew for a while and move it.
        if (data.how === "jump") {
            var line = view.positionToRectangle(position)
            var pointer = view.mapFromItem(test, x, y)
            verify(pointer.y >= line.y && pointer.y < line.y + line.height, JSON.stringify([pointer.y, line.y]))
        }
    }

    function pieceWithKeyboard(pieced) {
        for (var i = 0; i < pieced.pieces.length; ++i) {
            var piece = pieced.pieceItem(i)
            if (piece && piece.textView.activeFocus)
                return piece
        }
        return null
    }

    function pieceWithOpenMenu(pieced) {
        for (var i = 0; i < pieced.pieces.length; ++i) {
            var piece = pieced.pieceItem(i)
            if (piece && piece.answerMenu.__popupVisible)
                return piece
        }
        return null
    }
}
