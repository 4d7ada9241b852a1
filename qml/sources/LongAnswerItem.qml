import QtQuick 2.12
import "../singletons"

// A long answer in pieces (appHelper.answerPieces), each an answer item of its own that is
// made and laid out only while it is near the visible part of the panel: laying out the
// whole text would keep the window from answering for seconds and take gigabytes. A piece
// that is not made keeps its last height, or an estimate from its length, so the scroll bar
// stays put. Positions, highlights and memos are those of the whole answer.
Column {
    id: pieced

    property int answerId: -1
    property int questionId: -1
    property int sourceId: -1
    property string question: ""
    // [{offset, markup}]
    property var pieces: []
    property var textDrag: null
    // The panel's scrolling area and where this answer starts in its content.
    property Flickable flickable: null
    property real topInContent: 0
    // Like an answer item's: the pieces near the view were in place once. It stays set while
    // pieces come and go with scrolling, so the panel does not take it for a new load.
    property bool loaded: false
    onPiecesChanged: {
        loaded = false
        starts = []
        selectionAnchor = -1
        selectionCursor = -1
        heldPress = null
    }
    // No single text view shows a long answer.
    readonly property var textView: null

    // One selection over the whole answer, as in a single text view, in shown positions of
    // the whole answer: where it began and where it ends now (-1, -1: none). Each piece that
    // is made shows its part of it; a piece made later shows its part when its text is in.
    property int selectionAnchor: -1
    property int selectionCursor: -1
    readonly property int selectionStart: Math.min(selectionAnchor, selectionCursor)
    readonly property int selectionEnd: Math.max(selectionAnchor, selectionCursor)
    readonly property bool hasSelection: selectionAnchor >= 0 && selectionCursor >= 0 && selectionEnd > selectionStart

    // Where each piece starts in the whole answer's shown text, looked up when first asked:
    // most pieces of a long answer are never asked about.
    property var starts: []
    function pieceStart(index) {
        if (starts[index] === undefined)
            starts[index] = bzxFile.mapPositionToStyledAnswer(sourceId, questionId, pieces[index].offset)
        return starts[index]
    }

    function select(anchor, cursor) {
        selectionAnchor = anchor
        selectionCursor = cursor
        for (var i = 0; i < repeater.count; ++i) {
            var piece = pieceItem(i)
            if (piece)
                piece.showAnswerSelection()
        }
        CentralManager.hasUserSelectedText = CentralManager.currentMemoId < 0 && hasSelection
    }

    // As a text view's: the cursor stays where the selection ended.
    function deselect() {
        select(selectionCursor, selectionCursor)
    }

    function selectedSpan() {
        return { start: selectionStart, length: selectionEnd - selectionStart, sourceId: sourceId, questionId: questionId }
    }

    // Not only blanks: a piece that is not made is taken to hold text, as every piece does.
    function hasCodableSelection() {
        if (!hasSelection)
            return false
        for (var i = 0; i < repeater.count; ++i) {
            if (pieceStart(i) >= selectionEnd)
                break
            if (i + 1 < repeater.count && pieceStart(i + 1) <= selectionStart)
                continue
            var loader = repeater.itemAt(i)
            var piece = loader ? loader.item : null
            if (!piece || !piece.loaded)
                return true
            var view = piece.textView
            var start = Math.max(0, selectionStart - piece.styledOffset)
            var end = Math.min(view.length, selectionEnd - piece.styledOffset)
            if (end > start && view.getText(start, end).trim() !== "")
                return true
        }
        return false
    }

    // The position of the whole answer under a point of the scene: in the made piece under
    // it; above the made pieces in the first one's first line, below them at the last one's
    // end. -1 while no piece is made.
    function positionAtScene(sceneX, sceneY) {
        var below = -1
        for (var i = 0; i < repeater.count; ++i) {
            var piece = pieceItem(i)
            if (!piece || !piece.loaded)
                continue
            var view = piece.textView
            var point = view.mapFromItem(null, sceneX, sceneY)
            if (point.y < view.height)
                return view.positionAt(point.x, Math.max(0, point.y)) + piece.styledOffset
            below = view.length + piece.styledOffset
        }
        return below
    }

    // The made piece that shows a position of the whole answer; at a cut, the later one.
    function pieceAt(position) {
        var found = null
        for (var i = 0; i < repeater.count && pieceStart(i) <= position; ++i) {
            var piece = pieceItem(i)
            found = piece && piece.loaded ? piece : null
        }
        return found
    }

    // A press on a piece whose text is not in yet, waiting for it: where it was in the
    // window, its button and modifiers; null when none waits.
    property var heldPress: null

    // After a jump or a resize the piece under the pointer may still be being made, or be
    // made without its text: a press there would reach no text and be lost. It is held and
    // answered as soon as the text under the pointer is in: a right click opens the menu
    // there, a click puts the cursor there. A later press or a turn of the wheel drops it.
    function holdPress(from, mouse) {
        var scene = from.mapToItem(null, mouse.x, mouse.y)
        heldPress = { x: scene.x, y: scene.y, button: mouse.button, modifiers: mouse.modifiers }
        answerHeldPress()
    }

    // Set while the pieces are placed for a held press: a piece that comes or goes then
    // asks again, and is answered once all are placed.
    property bool placingPieces: false

    // Pieces move while the view settles, so the press goes to whatever piece is under the
    // pointer once that one's text is in.
    function answerHeldPress() {
        if (!heldPress || placingPieces)
            return
        // A piece that changed height has not moved the ones after it yet.
        placingPieces = true
        forceLayout()
        placingPieces = false
        var press = heldPress
        if (!press)
            return
        var inColumn = mapFromItem(null, press.x, press.y)
        var loader = null
        for (var i = 0; i < repeater.count && !loader; ++i) {
            var candidate = repeater.itemAt(i)
            if (candidate && inColumn.y >= candidate.y && inColumn.y < candidate.y + candidate.height)
                loader = candidate
        }
        if (!loader)
            return
        var piece = loader.item
        // In, and laid out: its height follows its text one event later.
        if (!piece || !piece.loaded || piece.textView.preferredHeight !== piece.textView.contentHeight)
            return
        heldPress = null
        var view = piece.textView
        var point = view.mapFromItem(null, press.x, press.y)
        var position = view.positionAt(point.x, Math.max(0, point.y))
        if (press.button === Qt.RightButton) {
            piece.openAnswerMenu(position)
            return
        }
        var whole = position + piece.styledOffset
        view.forceActiveFocus()
        select((press.modifiers & Qt.ShiftModifier) && selectionAnchor >= 0 ? selectionAnchor : whole, whole)
    }

    // The keyboard goes on where the selection ends, as in one text view.
    function focusSelectionEnd() {
        var piece = pieceAt(selectionCursor)
        if (piece)
            piece.textView.forceActiveFocus()
    }

    // The answer item of a piece while it is made, else null.
    function pieceItem(index) {
        var loader = repeater.itemAt(index)
        return loader ? loader.item : null
    }

    function pieceIndexOf(piece) {
        for (var i = 0; i < repeater.count; ++i) {
            if (pieceItem(i) === piece)
                return i
        }
        return -1
    }

    // Where a piece starts in the panel's content.
    function pieceTop(index) {
        var loader = repeater.itemAt(index)
        return loader ? loader.topInContent : 0
    }

    function recountLoaded() {
        if (loaded)
            return
        var made = 0
        var ready = 0
        for (var i = 0; i < repeater.count; ++i) {
            var loader = repeater.itemAt(i)
            if (!loader || !loader.active)
                continue
            ++made
            if (loader.item && loader.item.loaded)
                ++ready
        }
        loaded = made > 0 && ready >= made
    }

    // Height per character of the pieces laid out so far; until one is, a guess from the
    // line height and the width at about half a point size per character.
    property real heightPerCharacter: 0

    // The height of a piece not laid out yet, from its length.
    function estimatedHeight(piece) {
        if (heightPerCharacter > 0)
            return piece.markup.length * heightPerCharacter
        var pixelSize = Math.max(8, CentralManager.sourceFontSize * 4 / 3)
        var perLine = Math.max(20, (width - CentralManager.highlightsColumnWidth - Units.dp(60)) / (pixelSize * 0.5))
        return piece.markup.length / perLine * Math.max(pixelSize * 1.2, CentralManager.lineHeight)
    }

    function measured(piece, height) {
        if (heightPerCharacter <= 0 && piece.markup.length > 0)
            heightPerCharacter = height / piece.markup.length
    }

    width: parent ? parent.width : 0

    Connections {
        target: pieced.flickable
        enabled: pieced.heldPress !== null
        function onContentYChanged() { pieced.answerHeldPress() }
    }

    Repeater {
        id: repeater
        model: pieced.pieces.length
        delegate: Loader {
            id: pieceLoader

            readonly property var piece: pieced.pieces[index]
            readonly property bool isLast: index === pieced.pieces.length - 1
            property real knownHeight: pieced.estimatedHeight(piece)
            readonly property real topInContent: pieced.topInContent + y
            // Every piece stands at the column's top until the column has laid them out: a
            // piece made then would be taken away again at once, with the text under the
            // pointer (the first piece stands there and stays).
            readonly property bool placed: index === 0 || y > 0
            readonly property bool nearView: pieced.flickable !== null && placed
                    && topInContent + knownHeight > pieced.flickable.contentY - pieced.flickable.height
                    && topInContent < pieced.flickable.contentY + 2 * pieced.flickable.height

            width: pieced.width
            // Until its text is in, a piece made anew keeps the height it had.
            height: item && item.loaded ? item.height : knownHeight
            active: nearView
            asynchronous: true
            onActiveChanged: {
                pieced.recountLoaded()
                // A piece taken away may leave the pointer over one whose text is in.
                if (!active)
                    pieced.answerHeldPress()
            }
            // A piece above the view that changes height (laid out, or its estimate bettered)
            // moves the content under the view by as much: the view follows, so what is read
            // stays in place.
            property real shownHeight: height
            onHeightChanged: {
                var change = height - shownHeight
                shownHeight = height
                if (change !== 0 && pieced.flickable && topInContent + height - change <= pieced.flickable.contentY)
                    pieced.flickable.contentY += change
                pieced.answerHeldPress()
            }
            onLoaded: pieced.recountLoaded()

            // Stands under the piece until its text is in, the only thing there to take a
            // press (held for the text); once pressed it stays for the release.
            MouseArea {
                id: standIn
                z: -1
                anchors.fill: parent
                enabled: !(pieceLoader.item && pieceLoader.item.loaded) || pressed
                acceptedButtons: Qt.LeftButton | Qt.RightButton
                cursorShape: Qt.IBeamCursor
                // As over the text: a menu on the release, anything else on the press.
                onPressed: {
                    if (mouse.button !== Qt.RightButton)
                        pieced.holdPress(standIn, mouse)
                }
                onReleased: {
                    if (mouse.button === Qt.RightButton)
                        pieced.holdPress(standIn, mouse)
                }
                onWheel: {
                    pieced.heldPress = null
                    wheel.accepted = false
                }
            }

            sourceComponent: AnswerItem {
                answerId: pieced.answerId
                questionId: pieced.questionId
                sourceId: pieced.sourceId
                question: pieced.question
                showsQuestion: index === 0
                bottomSpace: pieceLoader.isLast ? Units.dp(250) : 0
                plainOffset: pieceLoader.piece.offset
                answer: pieceLoader.piece.markup
                textDrag: pieced.textDrag
                longAnswer: pieced
                onHeightChanged: {
                    if (loaded)
                        pieceLoader.knownHeight = height
                }
                onLoadedChanged: {
                    if (loaded) {
                        pieceLoader.knownHeight = height
                        pieced.measured(pieceLoader.piece, height)
                    }
                    pieced.recountLoaded()
                    if (loaded)
                        pieced.answerHeldPress()
                }
            }
        }
    }
}
