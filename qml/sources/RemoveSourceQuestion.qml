import QtQuick 2.12
import QtQuick.Dialogs 1.3
import VelkaroDialogs 1.0

// Asks before a source is removed; Yes removes it as one undoable edit.
VelkaroMessageDialog {
    id: question

    property int sourceId: -1

    // The source's title is the user's own text: it is escaped and the message marked as
    // rich text, so a title that looks like markup shows as typed.
    function ask(sourceId, title) {
        question.sourceId = sourceId
        var message = qsTr("Do you really want to remove source entitled \"%1\" (id = %2)?")
        text = "<p>" + message.arg(escaped(title)).arg(sourceId) + "</p>"
        open()
    }

    function escaped(value) {
        return String(value).replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;")
                            .replace(/"/g, "&quot;")
    }

    textFormat: Text.RichText
    title: qsTr("Remove Source")
    standardButtons: StandardButton.Yes | StandardButton.No
    onYes: {
        if (sourceId > 0)
            undoManager.deleteSource(sourceId)
        sourceId = -1
    }
    onNo: sourceId = -1
}
