import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"

// Goes from question to question of the shown source: previous, next, or one picked from
// the list of its questions.
Rectangle {
    id: bar

    // The questions in the order of the answer items.
    property var questions: []
    property int chosenIndex: -1
    readonly property alias combo: combo

    signal questionChosen(int index)

    function choose(index) {
        if (index < 0 || index >= questions.length)
            return
        chosenIndex = index
        questionChosen(index)
        // The combo keeps the question's text with no entry selected, so the same question
        // can be chosen again.
        combo.currentIndex = -1
        combo.editText = questions[index]
    }

    color: ApplicationStyle.main_color
    height: Units.dp(36)

    onQuestionsChanged: chosenIndex = -1

    Row {
        anchors.fill: parent
        anchors.margins: Units.dp(3)
        spacing: Units.dp(4)

        IconButton {
            id: previous
            height: parent.height
            glyph: "\u25B2"
            enabled: bar.chosenIndex > 0
            onClicked: bar.choose(bar.chosenIndex - 1)
        }
        IconButton {
            id: next
            height: parent.height
            glyph: "\u25BC"
            enabled: bar.chosenIndex < bar.questions.length - 1
            onClicked: bar.choose(bar.chosenIndex + 1)
        }
        ComboBox {
            id: combo
            width: parent.width - previous.width - next.width - 2 * parent.spacing
            height: parent.height
            editable: true
            model: bar.questions
            currentIndex: -1
            onActivated: bar.choose(index)
            Component.onCompleted: editText = ""

            Text {
                anchors.fill: parent
                anchors.leftMargin: Units.dp(6)
                verticalAlignment: Text.AlignVCenter
                visible: combo.editText === ""
                text: qsTr("Go directly to question...")
                color: "grey"
                font.italic: true
            }
        }
    }
}
