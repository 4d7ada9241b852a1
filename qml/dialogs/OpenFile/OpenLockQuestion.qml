import QtQuick 2.12
import QtQuick.Dialogs 1.3
import VelkaroDialogs 1.0

// Asks before a project that may be open elsewhere is opened; answers once per question:
// the open waiting for it takes the first answer. The holder and the file names come from
// files anyone who can write the project's folder may have written: the box shows them as
// plain text, as every message box does.
// - "openElsewhere": a running program holds the project; it can only be opened read-only.
// - "lockRow": the project says it is open, but no lock file shows who has it; Yes opens it.
// - "lockUnverified": a lock file stands whose holder cannot be checked; the project can be
//   opened read-only, or taken over (Ignore) when nobody else has it open.
VelkaroMessageDialog {
    id: question

    property bool __answered: true
    property string kind: "openElsewhere"
    // The project's file name, who holds it ("alice on the computer lab-3") when known, and
    // the lock file the question is about.
    property string fileName: ""
    property string holder: ""
    property string lockFile: ""

    signal answered(bool shouldOpen)
    signal takenOver()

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

    function __takeOver() {
        if (__answered)
            return
        __answered = true
        takenOver()
    }

    title: kind === "lockRow" ? qsTr("File Already Opened") : qsTr("Project Already Open")
    text: {
        if (kind === "lockRow")
            return qsTr("Please check that the project file is not open in another window.\n"
                        + "If this is not the case, it is safe to continue.")
        if (kind === "lockUnverified")
            return (holder !== "" ? qsTr("%1 may be open in Velkaro for %2: its lock file %3 cannot be checked from here.")
                                    .arg(fileName).arg(holder).arg(lockFile)
                                  : qsTr("%1 may be open in Velkaro: its lock file %2 cannot be checked, and who has "
                                         + "it open cannot be told.")
                                    .arg(fileName).arg(lockFile))
                    + "\n" + qsTr("Open it read-only, or choose Ignore to take the project over if nobody else has it "
                                  + "open (changes made in two places would be lost), or cancel.")
        return (holder !== "" ? qsTr("%1 is open in Velkaro for %2.").arg(fileName).arg(holder)
                              : qsTr("%1 is open in another Velkaro window; who has it open cannot be told.")
                                .arg(fileName))
                + "\n" + qsTr("Only one window can change a project. Open it read-only, or cancel.")
    }
    standardButtons: kind === "lockRow" ? StandardButton.Yes | StandardButton.No
                   : kind === "lockUnverified" ? StandardButton.Open | StandardButton.Ignore | StandardButton.Cancel
                   : StandardButton.Open | StandardButton.Cancel
    onAccepted: {
        if (clickedButton === StandardButton.Ignore)
            __takeOver()
        else
            __answer(true)
    }
    onYes: __answer(true)
    onNo: __answer(false)
    onRejected: __answer(false)
}
