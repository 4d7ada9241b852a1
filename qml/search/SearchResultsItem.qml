import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import Velkaro 1.2
import "../singletons"
import "../sources"
import "QuoteRange.js" as QuoteRange

// One quote of a list: a piece of an answer that the user can widen, select and copy.
Item {
    id: item

    // The row the quote shows; the page reads it into the fields below.
    property var quote: null
    // The list the item belongs to (SearchResultsPanelBase), for copying from all quotes.
    property var list: null
    property int sourceId: 0
    property int questionId: 0
    property string answer: ""
    // Where the piece starts in the stored answer.
    property int offset: 0
    // Where it starts in the answer's text: highlights, codings and wider pieces count
    // text positions, which the stored answer's tags do not take.
    readonly property int styledOffset: bzxFile.mapPositionToStyledAnswer(sourceId, questionId, offset)
    property string sourceTitle: ""
    property string question: ""
    property bool expandable: true
    // The pieces are search results: the search's hit mark in them is painted as a hit.
    property bool searchMarks: false
    // In the query screen: no memo column, no widening and no row above the quote (the
    // screen's own buttons act on all quotes).
    property bool queryMode: false
    property bool canExpandAfter: true
    // Fetches a wider piece: function (sourceId, questionId, start, length), in text
    // positions, returning a map with the piece's markup in answer (or text) and where
    // it starts in the stored answer in offset.
    property var fetchPiece: null
    property bool complete: false
    // From the list: a selection of the quote is coded by dragging it onto a zelbi.
    readonly property var textDrag: list && list.textDrag ? list.textDrag : null

    readonly property alias textView: textView
    readonly property alias moreBeforeButton: moreBefore
    readonly property alias moreAfterButton: moreAfter
    readonly property alias copyButton: copyButton
    readonly property alias selectAllBox: selectAllBox
    readonly property int shownLength: textView.length
    readonly property bool canExpandBefore: styledOffset > 0
    readonly property bool hasSelectedText: textView.selectedText !== ""
    readonly property bool allSelected: textView.length > 0 && textView.selectionStart === 0
                                        && textView.selectionEnd === textView.length
    readonly property real textIndent: (CentralManager.showMemosPanel && !queryMode ? CentralManager.memoColumnWidth : 0)
                                       + Units.dp(25) + CentralManager.highlightsColumnWidth

    implicitHeight: column.implicitHeight

    function selectedText() {
        return textView.selectedText
    }

    function selectAll() {
        textView.selectAll()
    }

    function hasCodableSelection() {
        return textView.selectionEnd > textView.selectionStart && textView.selectedText.trim() !== ""
    }

    function selectedSpan() {
        return { start: textView.selectionStart + styledOffset, length: textView.selectionEnd - textView.selectionStart,
                 sourceId: sourceId, questionId: questionId }
    }

    function deselectAll() {
        textView.deselect()
    }

    function showPiece(markup, offsetOfPiece) {
        answer = markup
        offset = offsetOfPiece
        textView.setAnswer(questionId, sourceId, answer, offset, styledOffset)
    }

    // The wider piece for a range of text positions, as { markup, offset }: the offset in
    // the stored answer is the piece's own where it tells it.
    function __fetch(range) {
        if (!fetchPiece)
            return null
        var piece = fetchPiece(sourceId, questionId, range.start, range.length)
        if (!piece)
            return null
        var markup = piece.answer !== undefined && piece.answer !== "" ? piece.answer : piece.text
        if (markup === undefined)
            return null
        var stored = piece.offset !== undefined ? piece.offset
                                                : bzxFile.mapPositionToPlainAnswer(sourceId, questionId, range.start)
        return { markup: String(markup), offset: stored }
    }

    function expandBefore() {
        if (!canExpandBefore || queryMode)
            return
        var piece = __fetch(QuoteRange.before(styledOffset, shownLength))
        if (piece !== null)
            showPiece(piece.markup, piece.offset)
    }

    function expandAfter() {
        if (!canExpandAfter || queryMode)
            return
        var before = shownLength
        var piece = __fetch(QuoteRange.after(styledOffset, shownLength))
        if (piece === null)
            return
        showPiece(piece.markup, piece.offset)
        if (shownLength <= before)
            canExpandAfter = false
    }

    function copy(fromAll) {
        if (fromAll && list)
            list.copySelection()
        else
            appHelper.setClipboardText(selectedText())
    }

    ColumnLayout {
        id: column
        width: parent.width
        spacing: Units.dp(4)

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: item.textIndent
            spacing: Units.dp(6)
            visible: !item.queryMode

            Button {
                id: moreBefore
                visible: item.expandable
                enabled: item.canExpandBefore
                text: "\u25b2"
                Layout.preferredWidth: Units.dp(24)
                onClicked: item.expandBefore()
            }

            Text {
                visible: !CentralManager.singleQuestionMode
                text: "?"
                color: ApplicationStyle.link_color
                font.bold: true
            }

            Text {
                Layout.fillWidth: true
                text: item.question
                textFormat: Text.PlainText
                font.pixelSize: Units.dp(12)
                elide: Text.ElideRight
                maximumLineCount: 1
                color: ApplicationStyle.default_text_color
            }

            CopyButton {
                id: copyButton
                active: item.hasSelectedText
                onCopyRequested: item.copy(fromAll)
            }

            CheckBox {
                id: selectAllBox
                checked: item.allSelected
                Accessible.name: qsTr("(De)Select All from This Quote")
                onClicked: {
                    if (item.allSelected)
                        item.deselectAll()
                    else
                        item.selectAll()
                    checked = Qt.binding(function () { return item.allSelected })
                }
            }
        }

        Rectangle {
            Layout.fillWidth: true
            Layout.preferredHeight: textView.contentHeight + Units.dp(8)
            color: ApplicationStyle.source_background_color

            VelkaroTextEditBase {
                id: textView
                x: item.textIndent
                y: Units.dp(4)
                // From the item, not from the layout's rectangle: the layout sizes the
                // rectangle while it measures its own height, which follows the text's.
                width: item.width - item.textIndent - Units.dp(8)
                readOnly: true
                selectByMouse: true
                showsSearchMarks: item.searchMarks
                textFormat: TextEdit.RichText
                wrapMode: TextEdit.Wrap
                color: ApplicationStyle.source_text_color
                selectionColor: ApplicationStyle.link_color
                font.family: ApplicationStyle.source_text_font_family
                font.pixelSize: Units.dp(CentralManager.sourceFontSize)
                onAnswerLoaded: item.complete = true

                TextDragArea {
                    anchors.fill: parent
                    answer: item
                }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.leftMargin: item.textIndent
            spacing: Units.dp(6)

            Button {
                id: moreAfter
                visible: item.expandable && !item.queryMode
                enabled: item.canExpandAfter
                text: "\u25bc"
                Layout.preferredWidth: Units.dp(24)
                onClicked: item.expandAfter()
            }

            Text {
                text: "\u201c"
                color: ApplicationStyle.link_color
                font.bold: true
            }

            Text {
                Layout.fillWidth: true
                text: item.sourceTitle
                textFormat: Text.PlainText
                font.pixelSize: Units.dp(12)
                elide: Text.ElideRight
                color: ApplicationStyle.default_text_color
            }
        }
    }
}
