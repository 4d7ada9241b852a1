import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"
import "../search"
import "../search/QuoteSelection.js" as QuoteSelection

// One side of a query's result: the zelbis with their counts and, for the chosen one,
// its matching quotes.
Item {
    id: panel

    property var result: []
    property int largest: 0
    property alias zelbiList: list
    readonly property alias quotes: quoteRepeater
    property int chosenIndex: -1
    readonly property var chosenHighlights: chosenIndex >= 0 && chosenIndex < result.length
                                            ? result[chosenIndex].highlights : []
    // Every quote is selected whole.
    readonly property bool allSelected: {
        if (quoteRepeater.count === 0)
            return false
        for (var i = 0; i < quoteRepeater.count; ++i) {
            var item = quoteRepeater.itemAt(i)
            if (!item || !item.allSelected)
                return false
        }
        return true
    }

    onResultChanged: chosenIndex = -1

    function choose(index) {
        chosenIndex = chosenIndex === index ? -1 : index
    }

    function quoteAt(index) {
        return quoteRepeater.itemAt(index)
    }

    function setAllSelected(selected) {
        for (var i = 0; i < quoteRepeater.count; ++i) {
            if (selected)
                quoteRepeater.itemAt(i).selectAll()
            else
                quoteRepeater.itemAt(i).deselectAll()
        }
    }

    // The selected parts of the quotes onto the clipboard, as a list of quotes copies
    // them; the number of quotes with a selection.
    function copySelected() {
        var items = []
        for (var i = 0; i < quoteRepeater.count; ++i)
            items.push(quoteRepeater.itemAt(i))
        var text = QuoteSelection.selectedText(items)
        if (text !== "")
            appHelper.setClipboardText(text)
        return items.filter(function (item) { return item.hasSelectedText }).length
    }

    ListView {
        id: list
        objectName: "zelbiList"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom
        width: Math.max(Units.dp(250), Math.min(Units.dp(400), parent.width / 2))
        clip: true
        model: panel.result
        delegate: QueryResultEntry {
            width: list.width
            zelbi: modelData.zelbi
            count: modelData.highlights.length
            largest: panel.largest
            chosen: panel.chosenIndex === index
            onClicked: panel.choose(index)
        }

        Text {
            anchors.centerIn: parent
            visible: list.count === 0
            objectName: "noZelbisHint"
            text: qsTr("No Zelbis to Display")
            color: ApplicationStyle.hint_text_color
            font.pixelSize: Units.dp(16)
        }
    }

    Item {
        id: quotesArea
        anchors.left: list.right
        anchors.leftMargin: Units.dp(8)
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Text {
            anchors.centerIn: parent
            visible: panel.chosenIndex < 0 && list.count > 0
            objectName: "chooseZelbiHint"
            text: qsTr("Select Zelbi to See Quotes")
            color: ApplicationStyle.hint_text_color
            font.pixelSize: Units.dp(16)
        }

        Row {
            id: quoteTools
            visible: quoteRepeater.count > 0
            spacing: Units.dp(8)
            Button {
                objectName: "copyButton"
                style: ApplicationStyle.orangeButtonStyle
                text: qsTr("Copy Selected Parts")
                onClicked: panel.copySelected()
            }
            CheckBox {
                objectName: "selectAllCheck"
                anchors.verticalCenter: parent.verticalCenter
                style: ApplicationStyle.checkBoxStyle
                text: panel.allSelected ? qsTr("Deselect All") : qsTr("Select All")
                checked: panel.allSelected
                onClicked: {
                    panel.setAllSelected(checked)
                    checked = Qt.binding(function () { return panel.allSelected })
                }
            }
        }

        Flickable {
            anchors.top: quoteTools.bottom
            anchors.topMargin: Units.dp(6)
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.bottom: parent.bottom
            clip: true
            contentHeight: quoteColumn.height
            Column {
                id: quoteColumn
                width: parent.width
                spacing: Units.dp(20)
                Repeater {
                    id: quoteRepeater
                    model: panel.chosenHighlights
                    SearchResultsItem {
                        width: quoteColumn.width
                        queryMode: true
                        expandable: false
                        Component.onCompleted: {
                            var highlight = modelData
                            var piece = bzxFile.partialAnswer(highlight.sourceId, highlight.questionId,
                                                              highlight.start, highlight.length)
                            sourceId = highlight.sourceId
                            questionId = highlight.questionId
                            sourceTitle = bzxFile.sourceTitle(highlight.sourceId)
                            question = piece && piece.question !== undefined ? piece.question : ""
                            showPiece(piece && piece.answer !== undefined ? String(piece.answer) : "",
                                      piece && piece.offset !== undefined ? piece.offset : 0)
                        }
                    }
                }
            }
        }
    }
}
