import QtQuick 2.12
import QtQuick.Dialogs 1.3

// The seam of every message box (see VelkaroFileDialog.qml).
//
// What a box says often comes from a file: a lock file's holder, an archive's entry names,
// a project's titles. The platform box would take text that looks like markup for markup
// and render it, so the seam shows text and informativeText exactly as given (textFormat
// Text.PlainText, the default). A document that builds its own markup, escaping what it
// quotes, sets textFormat to Text.RichText.
//
// The platform box is held inside, so that the text callers set is never the text it
// renders; the seam offers what the platform box offers its documents.
Item {
    id: seam

    property string title
    property string text
    property string informativeText
    property string detailedText
    property int textFormat: Text.PlainText
    property int icon: StandardIcon.NoIcon
    property int standardButtons: StandardButton.Ok
    property int modality: Qt.WindowModal
    readonly property int clickedButton: box.clickedButton

    signal accepted()
    signal rejected()
    signal buttonClicked()
    signal discard()
    signal help()
    signal yes()
    signal no()
    signal apply()
    signal reset()

    function open() {
        box.open()
    }

    function close() {
        box.close()
    }

    function reject() {
        box.reject()
    }

    // The platform box reads markup wherever its text looks like markup: plain text goes
    // to it escaped and marked as markup, so that it shows character for character.
    function __shown(value) {
        if (value === "")
            return value
        if (textFormat === Text.RichText)
            return "<qt>" + value + "</qt>"
        if (textFormat !== Text.PlainText)
            return value
        var escaped = String(value).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
        return "<qt><span style=\"white-space:pre-wrap\">" + escaped + "</span></qt>"
    }

    visible: box.visible
    width: 0
    height: 0

    MessageDialog {
        id: box
        title: seam.title
        text: seam.__shown(seam.text)
        informativeText: seam.__shown(seam.informativeText)
        detailedText: seam.detailedText
        icon: seam.icon
        standardButtons: seam.standardButtons
        modality: seam.modality
        onAccepted: seam.accepted()
        onRejected: seam.rejected()
        onButtonClicked: seam.buttonClicked()
        onDiscard: seam.discard()
        onHelp: seam.help()
        onYes: seam.yes()
        onNo: seam.no()
        onApply: seam.apply()
        onReset: seam.reset()
    }
}
