import QtQuick 2.12
import "../singletons"

// Over an answer's text: a left press inside a selection starts a text drag of it, a right
// click opens the answer menu where the answer has one, any other press goes to the text as
// usual. A release soon after the press clears the selection, so a click on it reads as a
// click.
MouseArea {
    id: area

    // The AnswerItem.
    property var answer: null
    readonly property int quickClickMs: 800
    property bool dragging: false
    property double pressedAt: 0

    readonly property bool hasMenu: answer !== null && typeof answer.openAnswerMenu === "function"

    acceptedButtons: hasMenu ? Qt.LeftButton | Qt.RightButton : Qt.LeftButton
    cursorShape: dragging ? Qt.DragMoveCursor : Qt.IBeamCursor

    function insideSelection(px, py) {
        var text = answer.textView
        var position = text.positionAt(px, py)
        return answer.hasCodableSelection() && position > text.selectionStart && position <= text.selectionEnd
    }

    onPressed: {
        if (mouse.button === Qt.RightButton)
            return
        if (!answer || !answer.textDrag || !insideSelection(mouse.x, mouse.y)) {
            mouse.accepted = false
            return
        }
        pressedAt = Date.now()
        dragging = true
        var scene = mapToItem(null, mouse.x, mouse.y)
        answer.textDrag.begin(scene.x, scene.y, answer.selectedSpan())
    }

    onPositionChanged: {
        if (!dragging)
            return
        var scene = mapToItem(null, mouse.x, mouse.y)
        answer.textDrag.moveTo(scene.x, scene.y)
    }

    onReleased: {
        if (mouse.button === Qt.RightButton) {
            answer.openAnswerMenu(answer.textView.positionAt(mouse.x, mouse.y))
            return
        }
        if (!dragging)
            return
        dragging = false
        if (Date.now() - pressedAt < quickClickMs)
            answer.textView.deselect()
        answer.textDrag.finish()
    }

    onCanceled: {
        if (dragging) {
            dragging = false
            answer.textDrag.finish()
        }
    }
}
