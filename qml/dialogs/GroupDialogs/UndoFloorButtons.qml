import QtQuick 2.12
import QtQuick.Layouts 1.12
import "../OpenFile"

// "Undo" and "Redo" of a dialog that may only undo its own edits: the undo index when
// the dialog opened is the floor below which Undo never goes.
RowLayout {
    id: buttons

    readonly property int floor: __floor
    property int __floor: -1
    property bool __undoneHere: false

    Component.onCompleted: __floor = undoManager.index

    DialogButton {
        objectName: "undoButton"
        text: qsTr("Undo")
        enabled: undoManager.canUndo && undoManager.index > buttons.__floor
        onClicked: {
            buttons.__undoneHere = true
            undoManager.undo()
        }
    }

    DialogButton {
        objectName: "redoButton"
        text: qsTr("Redo")
        enabled: undoManager.canRedo && buttons.__undoneHere
        onClicked: undoManager.redo()
    }
}
