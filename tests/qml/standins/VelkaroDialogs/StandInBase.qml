import QtQuick 2.12
import VelkaroDialogs 1.0

// What every stand-in dialog shares with the platform dialogs it replaces.
QtObject {
    id: dialog

    property string standInKind
    property bool visible: false
    property int modality: Qt.WindowModal
    property string title

    signal accepted()
    signal rejected()

    function open() {
        visible = true
        DialogStandIns.add(dialog)
    }

    function close() {
        visible = false
    }

    function reject() {
        visible = false
        rejected()
    }
}
