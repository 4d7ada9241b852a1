import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

// Undo and redo: limited to the edits made on a screen that locks the history, and inert
// under a dialog.
ActionBarTestCase {
    name: "ActionBarUndo"

    function prepare() {
        verify(fixture.reopen())
        tryCompare(undoManager, "index", 0)
    }

    function sourceTitle(sourceId) {
        var model = bzxFile.getSourceModel()
        for (var i = 0; i < model.count; ++i) {
            if (model.get(i, "sourceId") === sourceId)
                return model.get(i, "title")
        }
        return undefined
    }

    function rename(title) {
        var index = undoManager.index
        undoManager.updateSourceTitle(1, title)
        tryCompare(undoManager, "index", index + 1)
    }

    function test_lockedHistory_data() {
        return [
            { tag: "hierarchy", enter: function () { CentralManager.showHierarchyViewForZelbi = 1 } },
            { tag: "overlap", enter: function () { CentralManager.showOverlapViewForZelbiId = 1 } },
            { tag: "query screen", enter: function () { CentralManager.showQueryScreen = true } }
        ]
    }

    function test_lockedHistory(data) {
        var undoButton = button("Undo")
        var redoButton = button("Redo")
        rename("First")
        rename("Second")
        verify(undoButton.enabled)

        data.enter()
        verify(!undoButton.enabled, "earlier edits cannot be undone here")
        verify(!redoButton.enabled)
        rename("There")
        verify(undoButton.enabled)
        verify(!redoButton.enabled)
        undoButton.clicked()
        tryCompare(undoManager, "index", 2)
        verify(!undoButton.enabled)
        verify(redoButton.enabled, "what was undone here can be redone")

        CentralManager.switchToDefaultView()
        verify(undoButton.enabled)
        undoButton.clicked()
        tryCompare(undoManager, "index", 1)
        compare(sourceTitle(1), "First")
    }

    function test_redoBeforeTheLockWaitsForAnUndoThere() {
        rename("First")
        rename("Second")
        button("Undo").clicked()
        tryCompare(undoManager, "index", 1)
        verify(button("Redo").enabled)
        CentralManager.showQueryScreen = true
        verify(!button("Redo").enabled)
    }

    function test_shortcuts() {
        rename("First")
        window.requestActivate()
        tryVerify(function () { return window.active })
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        tryCompare(undoManager, "index", 0)
        keyClick(Qt.Key_Y, Qt.ControlModifier)
        tryCompare(undoManager, "index", 1)
    }

    function test_nothingIsUndoneUnderADialog() {
        rename("First")
        CentralManager.showAboutDialog = true
        tryVerify(function () { return CentralManager.overlayCount > 0 })
        window.requestActivate()
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        verify(!bar.undo())
        wait(50)
        compare(undoManager.index, 1)
        compare(sourceTitle(1), "First")
        CentralManager.showAboutDialog = false
        tryCompare(CentralManager, "overlayCount", 0)
        verify(bar.undo())
        tryCompare(undoManager, "index", 0)
    }
}
