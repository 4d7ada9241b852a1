import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"

// Opens the answer editor on an answer, with the cursor where the user clicked.
Menu {
    id: menu

    property int answerId: -1
    property int cursor: 0

    function openEditor() {
        CentralManager.showAnswerEditor = { answerId: answerId, cursor: cursor }
    }

    MenuItem {
        text: CentralManager.singleQuestionMode ? qsTr("Edit Source Text") : qsTr("Edit Answer")
        onTriggered: menu.openEditor()
    }
}
