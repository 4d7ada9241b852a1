import QtQuick 2.12
import QtQuick.Dialogs 1.3
import VelkaroDialogs 1.0

// Asks whether a project that looks open in another window may be opened anyway. Answers
// once per question: the open waiting for it takes the first answer.
VelkaroMessageDialog {
    id: question

    property bool __answered: true

    signal answered(bool shouldOpen)

    function ask() {
        __answered = false
        open()
    }

    function __answer(value) {
        if (__answered)
            return
        __answered = true
        answered(value)
    }

    title: qsTr("File Already Opened")
    text: qsTr("Please check that the project file is not open in another window.\nIf this is not the case, it is safe to continue.")
    standardButtons: StandardButton.Yes | StandardButton.No
    onYes: __answer(true)
    onNo: __answer(false)
    onRejected: __answer(false)
}
