import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"

// A matching piece of an answer in the query screen: where it comes from, its text and a
// check box that selects it for copying.
Item {
    id: quote

    property var highlight
    property bool selected: false
    readonly property var piece: highlight ? bzxFile.partialAnswer(highlight.sourceId, highlight.questionId,
                                                                   highlight.start, highlight.length) : null
    readonly property string plainText: body.getText(0, body.length)

    height: column.height + Units.dp(12)

    CheckBox {
        id: check
        objectName: "selectCheck"
        anchors.left: parent.left
        anchors.top: parent.top
        anchors.topMargin: Units.dp(6)
        checked: quote.selected
        onClicked: {
            quote.selected = checked
            checked = Qt.binding(function () { return quote.selected })
        }
    }

    Column {
        id: column
        anchors.left: check.right
        anchors.leftMargin: Units.dp(6)
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.topMargin: Units.dp(6)
        spacing: Units.dp(2)

        Text {
            objectName: "source"
            width: parent.width
            elide: Text.ElideRight
            textFormat: Text.PlainText
            text: quote.highlight ? bzxFile.sourceTitle(quote.highlight.sourceId) : ""
            color: "orange"
            font.pixelSize: Units.dp(12)
        }
        Text {
            objectName: "question"
            width: parent.width
            wrapMode: Text.Wrap
            textFormat: Text.PlainText
            visible: text !== ""
            text: quote.piece ? quote.piece.question : ""
            color: "#bbbbbb"
            font.pixelSize: Units.dp(12)
        }
        // The answer's own markup, drawn as the source panel draws it; read only.
        TextEdit {
            id: body
            objectName: "answer"
            width: parent.width
            readOnly: true
            selectByMouse: true
            wrapMode: TextEdit.Wrap
            textFormat: TextEdit.RichText
            text: quote.piece ? quote.piece.answer : ""
            color: ApplicationStyle.source_text_color
            font.pixelSize: CentralManager.sourceFontSize
        }
    }
}
