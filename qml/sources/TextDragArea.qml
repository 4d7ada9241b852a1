import QtQuick 2.12
import "../singletons"

// Over an answer's text: a left press inside a selection starts a text drag of it, a right
// click opens the answer menu where the answer has one, any other press goes to the text as
// usual. A release soon after the press clears the selection, so a click on it reads as a
// click.
//
// Over a piece of a long answer the area selects too, with the whole answer's one selection:
// a press, a drag and a shift-click reach across the pieces as in one text view.
MouseArea {
    id: area

    // The AnswerItem.
    property var answer: null
    readonly property int quickClickMs: 800
    property bool dragging: false
    property double pressedAt: 0
    // Selecting over the pieces of a long answer.
    property bool selecting: false
    readonly property var longAnswer: answer && answer.longAnswer ? answer.longAnswer : null

    readonly property bool hasMenu: answer !== null && typeof answer.openAnswerMenu === "function"
    // A piece of a long answer whose text is not (yet, or again) in: the long answer holds
    // the press until it is.
    readonly property bool waitsForText: longAnswer !== null && !answer.loaded

    acceptedButtons: hasMenu ? Qt.LeftButton | Qt.RightButton : Qt.LeftButton
    cursorShape: dragging ? Qt.DragMoveCursor : Qt.IBeamCursor
    preventStealing: longAnswer !== null

    // The position of the whole long answer under a point of this area.
    function positionAt(px, py) {
        var scene = mapToItem(null, px, py)
        return longAnswer.positionAtScene(scene.x, scene.y)
    }

    function insideSelection(px, py) {
        if (longAnswer) {
            var at = positionAt(px, py)
            return longAnswer.hasCodableSelection() && at > longAnswer.selectionStart && at <= longAnswer.selectionEnd
        }
        var text = answer.textView
        var position = text.positionAt(px, py)
        return answer.hasCodableSelection() && position > text.selectionStart && position <= text.selectionEnd
    }

    onPressed: {
        if (longAnswer)
            longAnswer.heldPress = null
        if (mouse.button === Qt.RightButton)
            return
        if (waitsForText) {
            longAnswer.holdPress(area, mouse)
            return
        }
        if (!answer || !answer.textDrag || !insideSelection(mouse.x, mouse.y)) {
            if (!longAnswer) {
                mouse.accepted = false
                return
            }
            var position = positionAt(mouse.x, mouse.y)
            var extend = (mouse.modifiers & Qt.ShiftModifier) && longAnswer.selectionAnchor >= 0
            selecting = true
            answer.textView.forceActiveFocus()
            longAnswer.select(extend ? longAnswer.selectionAnchor : position, position)
            return
        }
        pressedAt = Date.now()
        dragging = true
        var scene = mapToItem(null, mouse.x, mouse.y)
        answer.textDrag.begin(scene.x, scene.y, answer.selectedSpan())
    }

    onPositionChanged: {
        if (selecting) {
            longAnswer.select(longAnswer.selectionAnchor, positionAt(mouse.x, mouse.y))
            return
        }
        if (!dragging)
            return
        var scene = mapToItem(null, mouse.x, mouse.y)
        answer.textDrag.moveTo(scene.x, scene.y)
    }

    onReleased: {
        if (mouse.button === Qt.RightButton) {
            if (waitsForText)
                longAnswer.holdPress(area, mouse)
            else
                answer.openAnswerMenu(answer.textView.positionAt(mouse.x, mouse.y))
            return
        }
        if (selecting) {
            selecting = false
            longAnswer.focusSelectionEnd()
            return
        }
        if (!dragging)
            return
        dragging = false
        if (Date.now() - pressedAt < quickClickMs) {
            if (longAnswer)
                longAnswer.deselect()
            else
                answer.textView.deselect()
        }
        answer.textDrag.finish()
    }

    // The view scrolls on; a press held for a piece's text is given up.
    onWheel: {
        if (longAnswer)
            longAnswer.heldPress = null
        wheel.accepted = false
    }

    // A word of a long answer's piece, as a text view selects it.
    onDoubleClicked: {
        if (!longAnswer || mouse.button !== Qt.LeftButton) {
            mouse.accepted = false
            return
        }
        var text = answer.textView
        text.cursorPosition = text.positionAt(mouse.x, mouse.y)
        text.selectWord()
    }

    onCanceled: {
        selecting = false
        if (dragging) {
            dragging = false
            answer.textDrag.finish()
        }
    }
}
