import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

EditDialogTestCase {
    name: "GroupEditor"

    function groupLine(index) {
        var row = null
        tryVerify(function () { row = findChild(dialog, "group" + index); return row !== null }, generousWait)
        return findChild(row, "groupLine").text
    }

    function test_newGroupCountsItsZelbisAndUndoStopsAtTheFloor() {
        var record = bzxFile.zelbi(2)
        record.title = "Earlier"
        undoManager.updateZelbi(record, [])
        tryVerify(function () { return bzxFile.zelbi(2).title === "Earlier" }, generousWait)
        showDialog("GroupDialogs/GroupEditorDialogImplementation.qml")
        compare(part("emptyText").visible, true)
        compare(part("emptyText").text, "No Groups to Display in the List")
        verify(!part("undoButton").enabled, "nothing of this dialog to undo")
        verify(!part("newGroupButton").enabled)
        part("nameField").text = "  G1  "
        click("newGroupButton")
        tryCompare(part("groupList"), "count", 1, generousWait)
        compare(groupLine(0), "G1 | Associated zelbis: 0")
        var groupId = bzxFile.groups()[0].level
        undoManager.addZelbiGroup(1, groupId)
        tryVerify(function () { return groupLine(0) === "G1 | Associated zelbis: 1" }, generousWait)
        click("undoButton")
        click("undoButton")
        tryCompare(part("groupList"), "count", 0, generousWait)
        verify(!part("undoButton").enabled, "Undo never reaches the edit made before the dialog opened")
        compare(bzxFile.zelbi(2).title, "Earlier")
        verify(part("redoButton").enabled)
        click("redoButton")
        tryCompare(part("groupList"), "count", 1, generousWait)
    }

    function test_renameAndDelete() {
        undoManager.addGroup(-1, "G1")
        undoManager.addGroup(-1, "G2")
        showDialog("GroupDialogs/GroupEditorDialogImplementation.qml")
        tryCompare(part("groupList"), "count", 2, generousWait)
        verify(!part("renameButton").enabled, "no group is chosen")
        mouseClick(findChild(dialog, "group0"), 10, 10)
        compare(part("nameField").text, "G1")
        part("nameField").text = " Renamed "
        click("renameButton")
        tryVerify(function () { return groupLine(0) === "Renamed | Associated zelbis: 0" }, generousWait)
        part("nameField").text = "   "
        verify(!part("renameButton").enabled, "a blank name is never stored")
        mouseClick(findChild(findChild(dialog, "group1"), "deleteButton"))
        tryCompare(part("groupList"), "count", 1, generousWait)
        click("closeButton")
        waitClosed()
    }
}
