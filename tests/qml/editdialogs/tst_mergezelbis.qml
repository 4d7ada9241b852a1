import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

// Merging the fixture's Doubt (2) into another zelbi; Hope and Trust are the targets.
EditDialogTestCase {
    name: "MergeZelbis"

    function resetState() {
        CentralManager.showMergeDialogForZelbiId = -1
    }

    function titles() {
        var list = bzxFile.zelbis([])
        var result = []
        for (var i = 0; i < list.length; ++i)
            result.push(list[i].title)
        return result.sort()
    }

    function openFor(zelbiId) {
        CentralManager.showMergeDialogForZelbiId = zelbiId
        return showDialog("ZelbiDialogs/MergeZelbisDialog.qml")
    }

    function test_mergeIntoTrustIsOneUndoStep() {
        var before = titles()
        openFor(2)
        compare(dialog.targets.length, 2)
        compare(dialog.targets[0].title, "Hope")
        compare(dialog.targets[1].title, "Trust")
        verify(!part("okButton").enabled)
        mouseClick(part("target1"))
        compare(part("nameField").text, "Trust (merged)")
        part("nameField").text = "   "
        verify(!part("okButton").enabled, "a blank name cannot be merged into")
        mouseClick(part("target0"))
        compare(part("nameField").text, "Hope (merged)")
        mouseClick(part("target1"))
        click("okButton")
        waitClosed()
        tryVerify(function () { return titles().indexOf("Trust (merged)") >= 0 }, generousWait, titles().join())
        verify(titles().indexOf("Doubt") < 0)
        undoManager.undo()
        tryVerify(function () { return titles().join() === before.join() }, generousWait, titles().join())
    }

    function test_titleIsEscapedInsideItsMarkup() {
        var record = bzxFile.zelbi(2)
        record.title = "<b>x</b>"
        undoManager.updateZelbi(record, [])
        tryVerify(function () { return bzxFile.zelbi(2).title === "<b>x</b>" }, generousWait)
        openFor(2)
        compare(part("title").text, "Merge Zelbis: <i>&lt;b&gt;x&lt;/b&gt;</i>")
    }
}
