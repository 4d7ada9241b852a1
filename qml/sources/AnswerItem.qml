import QtQuick 2.12
import QtQuick.Window 2.12
import "../singletons"

// One answer of a source: its question, the memo and highlight columns and the text. From
// the text a selection is coded by a shortcut key, dragged onto a zelbi or the memo
// column, or copied with the source's title.
Item {
    id: item

    property int answerId: -1
    property int questionId: -1
    property int sourceId: -1
    property string question: ""
    property string answer: ""
    property int plainOffset: 0
    readonly property int styledOffset: bzxFile.mapPositionToStyledAnswer(sourceId, questionId, plainOffset)
    property bool isRichText: true
    property bool editable: false
    property bool inQuery: false
    // A piece of a long answer after its first shows no question, and only its last the
    // space below the text.
    property bool showsQuestion: true
    property real bottomSpace: Units.dp(250)
    // Carries text drags over the window (TextDrag.qml); without it the text does not drag.
    property var textDrag: null
    // The long answer (LongAnswerItem) this item is a piece of: its one selection over all
    // pieces is the selection, and this text shows its part of it.
    property var longAnswer: null
    property bool loaded: false
    property bool placeholderAllowed: false
    readonly property bool showsPlaceholder: placeholderAllowed && textView.length === 0
    readonly property string sourceTitle: bzxFile.source(sourceId).title

    readonly property alias textView: textView
    readonly property alias highlightsBar: highlightsBar
    readonly property alias memosBar: memosBar
    readonly property alias answerMenu: answerMenu
    readonly property alias placeholder: placeholder
    readonly property alias dragArea: dragArea

    // The selection as the clipboard gets it: the text, then the source's title.
    function copyText() {
        var selected = textView.selectedText.replace(/[\u2029\u2028]/g, "\n")
        return selected + "\n\n-- " + sourceTitle + " --\n\n\n"
    }

    function copy() {
        appHelper.setClipboardText(copyText())
    }

    function hasCodableSelection() {
        if (longAnswer)
            return longAnswer.hasCodableSelection()
        return textView.selectionEnd > textView.selectionStart && textView.selectedText.trim() !== ""
    }

    function selectedSpan() {
        if (longAnswer)
            return longAnswer.selectedSpan()
        return { start: textView.selectionStart + styledOffset, length: textView.selectionEnd - textView.selectionStart,
                 sourceId: sourceId, questionId: questionId }
    }

    // A piece of a long answer: this text's part of the whole answer's selection, the
    // cursor where the selection ends when it ends here.
    property bool showingAnswerSelection: false
    function showAnswerSelection() {
        if (!longAnswer || !loaded)
            return
        var length = textView.length
        var start = Math.max(0, longAnswer.selectionStart - styledOffset)
        var end = Math.min(length, longAnswer.selectionEnd - styledOffset)
        var cursor = longAnswer.selectionCursor - styledOffset
        showingAnswerSelection = true
        if (longAnswer.hasSelection && end > start)
            textView.select(cursor <= start ? end : start, cursor <= start ? start : end)
        else if (cursor >= 0 && cursor <= length)
            textView.cursorPosition = cursor
        else
            textView.deselect()
        showingAnswerSelection = false
    }

    // A selection made in this text alone (a word by double click, the keyboard, a memo's
    // range) becomes the whole answer's. The keyboard moves the end that moves: with shift
    // held, from the whole selection's start, which may lie in another piece. This text's
    // own part put back (a repaint of the highlights takes it away and back) is no new
    // selection.
    property bool extendingByKeyboard: false
    property bool movingByKeyboard: false
    function takeSelection() {
        if (!longAnswer || showingAnswerSelection || !loaded)
            return
        var cursor = textView.cursorPosition + styledOffset
        if (movingByKeyboard && textView.activeFocus) {
            longAnswer.select(extendingByKeyboard && longAnswer.selectionAnchor >= 0 ? longAnswer.selectionAnchor : cursor,
                              cursor)
        } else if (textView.selectionEnd > textView.selectionStart
                   && (textView.selectionStart !== Math.max(0, longAnswer.selectionStart - styledOffset)
                       || textView.selectionEnd !== Math.min(textView.length, longAnswer.selectionEnd - styledOffset))) {
            var anchor = textView.cursorPosition === textView.selectionStart ? textView.selectionEnd : textView.selectionStart
            longAnswer.select(anchor + styledOffset, cursor)
        }
    }
    onLoadedChanged: showAnswerSelection()

    // The keys that leave this piece: the neighbour's answer item and the position to go
    // to there, or null.
    function keyOutOfPiece(key) {
        var view = textView
        var cursor = view.cursorPosition
        var box = view.positionToRectangle(cursor)
        var index = longAnswer.pieceIndexOf(item)
        var next = longAnswer.pieceItem(index + 1)
        var previous = index > 0 ? longAnswer.pieceItem(index - 1) : null
        if (key === Qt.Key_Right && cursor >= view.length && next)
            return { piece: next, position: Math.min(1, next.textView.length) }
        if (key === Qt.Key_Left && cursor <= 0 && previous)
            return { piece: previous, position: Math.max(0, previous.textView.length - 1) }
        if (key === Qt.Key_Down && next && box.y + box.height * 1.5 > view.contentHeight)
            return { piece: next, position: next.textView.positionAt(box.x, box.height / 2) }
        if (key === Qt.Key_Up && previous && box.y < box.height / 2) {
            var above = previous.textView
            return { piece: previous, position: above.positionAt(box.x, above.contentHeight - box.height / 2) }
        }
        return null
    }

    function codeByShortcut(keyText) {
        var span = selectedSpan()
        var highlight = instantiator.highlight()
        highlight.start = span.start
        highlight.length = span.length
        highlight.questionId = questionId
        highlight.sourceId = sourceId
        undoManager.tryAddHighlightByShortcut(highlight, keyText)
    }

    function openAnswerMenu(cursor) {
        answerMenu.answerId = answerId
        answerMenu.cursor = cursor + plainOffset
        answerMenu.popup()
    }

    function selectMemoRange(memoId) {
        var memo = memosBar.findMemo(memoId)
        if (!memo)
            return
        if (longAnswer) {
            longAnswer.select(memo.start, memo.start + memo.length)
            return
        }
        var start = Math.max(0, memo.start - styledOffset)
        textView.select(start, start + memo.length)
    }

    width: parent ? parent.width : 0
    height: showsPlaceholder && CentralManager.singleQuestionMode && Window.window
            ? Window.window.height * 0.9
            : questionRow.height + (showsPlaceholder ? placeholder.height : 0) + textView.preferredHeight + bottomSpace

    // An item that moves to another answer (another source with as many answers keeps its
    // items) is loaded again once its text view reports it.
    function reload() {
        loaded = false
        answerUpdate.restart()
    }

    onQuestionIdChanged: reload()
    onSourceIdChanged: reload()
    onAnswerChanged: reload()
    onPlainOffsetChanged: reload()
    onStyledOffsetChanged: reload()
    Component.onCompleted: reload()

    Timer {
        id: answerUpdate
        interval: 10
        onTriggered: textView.setAnswer(item.questionId, item.sourceId, item.answer, item.plainOffset, item.styledOffset)
    }

    Timer {
        interval: 600
        running: true
        onTriggered: item.placeholderAllowed = true
    }

    Connections {
        target: CentralManager
        function onCurrentMemoIdChanged() {
            if (CentralManager.currentMemoId > 0 && !CentralManager.hasUserSelectedText)
                item.selectMemoRange(CentralManager.currentMemoId)
        }
    }

    Row {
        id: questionRow
        x: CentralManager.highlightsColumnWidth * 1.25
        width: parent.width - x
        visible: !CentralManager.singleQuestionMode && item.showsQuestion
        height: visible ? Math.max(questionLabel.implicitHeight, questionText.contentHeight) + Units.dp(8) : 0
        spacing: Units.dp(6)

        Text {
            id: questionLabel
            text: qsTr("Q:")
            font.bold: true
            font.family: ApplicationStyle.source_text_font_family
            font.pointSize: CentralManager.sourceFontSize
            color: ApplicationStyle.default_text_color
        }
        TextEdit {
            id: questionText
            width: parent.width - questionLabel.width - parent.spacing
            text: item.question
            textFormat: TextEdit.PlainText
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            font.bold: true
            font.family: ApplicationStyle.source_text_font_family
            font.pointSize: CentralManager.sourceFontSize
            color: ApplicationStyle.default_text_color
        }
    }

    Text {
        id: placeholder
        anchors.top: questionRow.bottom
        x: textView.x
        width: textView.width
        visible: item.showsPlaceholder
        height: visible ? implicitHeight + Units.dp(10) : 0
        text: CentralManager.singleQuestionMode
              ? qsTr("-- This source does not have any text yet. You can edit it by clicking on this placeholder. --")
              : qsTr("-- This question does not have an answer yet. You can edit the answer by clicking on this text. --")
        wrapMode: Text.Wrap
        font.italic: true
        font.family: ApplicationStyle.source_text_font_family
        font.pointSize: CentralManager.sourceFontSize
        color: ApplicationStyle.default_text_color
        opacity: 0.7

        MouseArea {
            anchors.fill: parent
            onClicked: item.openAnswerMenu(0)
        }
    }

    MemosBar {
        id: memosBar
        anchors.top: placeholder.bottom
        x: 0
        width: item.inQuery ? 0 : Units.dp(25) + (CentralManager.showMemosPanel ? CentralManager.memoColumnWidth : 0)
        height: Math.max(textView.height, Units.dp(40))
        visible: !item.inQuery
        notesShown: CentralManager.showMemosPanel && !item.inQuery
        textView: textView
    }

    HighlightsBar {
        id: highlightsBar
        anchors.top: placeholder.bottom
        anchors.left: memosBar.right
        width: CentralManager.highlightsColumnWidth
        height: textView.height
        textView: textView
    }

    VelkaroTextEdit {
        id: textView
        anchors.top: placeholder.bottom
        anchors.left: highlightsBar.right
        anchors.leftMargin: Units.dp(8)
        anchors.right: parent.right
        anchors.rightMargin: Units.dp(8)
        height: preferredHeight

        onAnswerLoaded: item.loaded = true
        onSelectedTextChanged: {
            if (!item.longAnswer)
                CentralManager.hasUserSelectedText = CentralManager.currentMemoId < 0 && selectedText !== ""
        }
        onCursorPositionChanged: item.takeSelection()
        onSelectionStartChanged: item.takeSelection()
        onSelectionEndChanged: item.takeSelection()

        Keys.onPressed: {
            var navigation = [Qt.Key_Left, Qt.Key_Right, Qt.Key_Up, Qt.Key_Down, Qt.Key_Home, Qt.Key_End,
                              Qt.Key_PageUp, Qt.Key_PageDown].indexOf(event.key) >= 0
            item.movingByKeyboard = item.longAnswer !== null && navigation
            item.extendingByKeyboard = item.movingByKeyboard && (event.modifiers & Qt.ShiftModifier) !== 0
            if (!item.movingByKeyboard)
                return
            var out = item.keyOutOfPiece(event.key)
            if (!out)
                return
            var position = out.position + out.piece.styledOffset
            item.longAnswer.select(item.extendingByKeyboard && item.longAnswer.selectionAnchor >= 0
                                   ? item.longAnswer.selectionAnchor : position, position)
            item.movingByKeyboard = false
            out.piece.textView.forceActiveFocus()
            event.accepted = true
        }

        Keys.onReleased: {
            item.movingByKeyboard = false
            if (event.text.length > 0 && event.text.charCodeAt(0) > 32 && event.modifiers === Qt.NoModifier
                    && item.hasCodableSelection()) {
                item.codeByShortcut(event.text)
                event.accepted = true
            }
        }

        TextDragArea {
            id: dragArea
            anchors.fill: parent
            answer: item
        }
    }

    AnswerMenu {
        id: answerMenu
    }
}
