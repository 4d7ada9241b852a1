pragma Singleton
import QtQuick 2.12

// The register of the stand-in dialogs: every stand-in that opens is listed here, so a
// test finds the dialog a document opened and answers it.
QtObject {
    property var opened: []

    signal dialogOpened(var dialog)

    function add(dialog) {
        opened = opened.concat([dialog])
        dialogOpened(dialog)
    }

    // The last dialog opened, or the last of one kind ("file", "message", "colour").
    function last(kind) {
        for (var i = opened.length - 1; i >= 0; --i) {
            if (kind === undefined || opened[i].standInKind === kind)
                return opened[i]
        }
        return null
    }

    function clear() {
        opened = []
    }
}
