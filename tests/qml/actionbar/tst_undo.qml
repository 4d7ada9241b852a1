import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

// Undo and redo: limited to the edits made on a screen that locks the history, and inert
// under a dialog.
ActionBarTestCase {
    name: "ActionBarUndo"

    function prepare() {
        verify(fixture.reopen())
        tryCompare(undoManager, "index", 0, generousWait)
    }

    function groupTitles() {
        return bzxFile.groups().map(function (group) { return group.levelDescription }).join()
    }

    // One undo step: a new group.
    function edit(title) {
        var index = undoManager.index
        undoManager.addGroup(0, title)
        tryCompare(undoManager, "index", index + 1, generousWait)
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
        edit("First")
        edit("Second")
        verify(undoButton.enabled)

        data.enter()
        verify(!undoButton.enabled, "earlier edits cannot be undone here")
        verify(!redoButton.enabled)
        edit("There")
        verify(undoButton.enabled)
        verify(!redoButton.enabled)
        compare(groupTitles(), "First,Second,There")
        undoButton.clicked()
        tryCompare(undoManager, "index", 2, generousWait)
        // The group added here goes, and only that one.
        compare(groupTitles(), "First,Second")
        verify(!undoButton.enabled)
        verify(redoButton.enabled, "what was undone here can be redone")

        CentralManager.switchToDefaultView()
        verify(undoButton.enabled)
        undoButton.clicked()
        tryCompare(undoManager, "index", 1, generousWait)
    }

    function test_redoBeforeTheLockWaitsForAnUndoThere() {
        edit("First")
        edit("Second")
        button("Undo").clicked()
        tryCompare(undoManager, "index", 1, generousWait)
        verify(button("Redo").enabled)
        CentralManager.showQueryScreen = true
        verify(!button("Redo").enabled)
    }

    function test_shortcuts() {
        edit("First")
        window.requestActivate()
        tryVerify(function () { return window.active }, generousWait)
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        tryCompare(undoManager, "index", 0, generousWait)
        keyClick(Qt.Key_Y, Qt.ControlModifier)
        tryCompare(undoManager, "index", 1, generousWait)
    }

    function test_nothingIsUndoneUnderADialog() {
        edit("First")
        CentralManager.showAboutDialog = true
        tryVerify(function () { return CentralManager.overlayCount > 0 }, generousWait)
        window.requestActivate()
        keyClick(Qt.Key_Z, Qt.ControlModifier)
        verify(!bar.undo())
        wait(50)
        compare(undoManager.index, 1)
        compare(groupTitles(), "First")
        CentralManager.showAboutDialog = false
        tryCompare(CentralManager, "overlayCount", 0, generousWait)
        verify(bar.undo())
        tryCompare(undoManager, "index", 0, generousWait)
    }
}
