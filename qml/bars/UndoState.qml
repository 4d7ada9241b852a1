import QtQuick 2.12
import "../singletons"

// Undo and redo, limited while a lock is set: a screen that shows the project differently
// (the query screen, a hierarchy or overlap view) offers to undo only what was done there.
QtObject {
    id: state

    // The undo stack's index when the lock was set; -1 while there is no lock.
    property int bottomLimitIndex: -1
    // Whether Undo was used under the current lock, which alone makes Redo possible there.
    property bool undidSomething: false

    readonly property bool locked: bottomLimitIndex >= 0
    readonly property bool canUndo: undoManager.canUndo && (!locked || undoManager.index > bottomLimitIndex)
    readonly property bool canRedo: undoManager.canRedo && (!locked || undidSomething)

    function lock() {
        undidSomething = false
        bottomLimitIndex = undoManager.index
    }

    function unlock() {
        bottomLimitIndex = -1
    }

    // Under an open dialog the keys belong to the dialog: nothing is undone behind it.
    function undo() {
        if (CentralManager.overlayCount > 0 || !canUndo)
            return false
        if (locked)
            undidSomething = true
        undoManager.undo()
        return true
    }

    function redo() {
        if (CentralManager.overlayCount > 0 || !canRedo)
            return false
        undoManager.redo()
        return true
    }

    property Connections __lockRequests: Connections {
        target: CentralManager
        function onSetNewUndoStackLock() { state.lock() }
        function onRemoveUndoStackLock() { state.unlock() }
    }
}
