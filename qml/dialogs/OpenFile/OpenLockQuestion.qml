import QtQuick 2.12
import QtQuick.Dialogs 1.3
import VelkaroDialogs 1.0

// Says that a running program holds the project and offers to open it read-only; never a
// second writer. Answers once per question: the open waiting for it takes the first answer.
VelkaroMessageDialog {
    id: question

    property bool __answered: true
    // The project's file name and who holds it ("alice on the computer lab-3"), when known.
    property string fileName: ""
    property string holder: ""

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

    title: qsTr("Project Already Open")
    text: (holder !== "" ? qsTr("%1 is open in Velkaro for %2.").arg(fileName).arg(holder)
                         : qsTr("%1 is open in another Velkaro window.").arg(fileName))
          + "\n" + qsTr("Only one window can change a project. Open it read-only, or cancel.")
    standardButtons: StandardButton.Open | StandardButton.Cancel
    onAccepted: __answer(true)
    onRejected: __answer(false)
}
