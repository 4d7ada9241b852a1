import QtQuick 2.12
import "../OpenFile"
import "../../singletons"

// A question in the question editor with its edit, move and delete buttons.
Rectangle {
    id: row

    property int questionId
    property string question
    property bool editing: false
    property bool first: false
    property bool last: false
    signal clicked()
    signal editClicked()
    signal moveUpClicked()
    signal moveDownClicked()
    signal deleteClicked()

    implicitHeight: Math.max(Units.dp(40), text.implicitHeight + Units.dp(12))
    color: editing ? ApplicationStyle.listview_highlight_color : "transparent"

    MouseArea {
        anchors.fill: parent
        onClicked: row.clicked()
    }

    Column {
        id: texts
        anchors { left: parent.left; leftMargin: Units.dp(6); right: buttons.left; rightMargin: Units.dp(6)
                  verticalCenter: parent.verticalCenter }
        DialogLabel {
            font.pixelSize: ApplicationStyle.label_font_size
            text: qsTr("Question ID: %1").arg(row.questionId)
        }
        Text {
            id: text
            objectName: "questionText"
            width: parent.width
            text: row.question
            textFormat: Text.PlainText
            wrapMode: Text.WordWrap
            color: ApplicationStyle.dialog_text_color_alternative
            font.pixelSize: CentralManager.sourceFontSize
        }
    }

    Row {
        id: buttons
        anchors { right: parent.right; verticalCenter: parent.verticalCenter }
        spacing: Units.dp(4)
        FormatButton {
            objectName: "editButton"
            text: row.editing ? "\u270E\u2713" : "\u270E"
            onClicked: row.editClicked()
        }
        FormatButton {
            objectName: "moveUpButton"
            text: "\u25B2"
            enabled: !row.first
            opacity: enabled ? 1 : 0.4
            onClicked: row.moveUpClicked()
        }
        FormatButton {
            objectName: "moveDownButton"
            text: "\u25BC"
            enabled: !row.last
            opacity: enabled ? 1 : 0.4
            onClicked: row.moveDownClicked()
        }
        FormatButton {
            objectName: "deleteButton"
            text: "\u2715"
            onClicked: row.deleteClicked()
        }
    }
}
