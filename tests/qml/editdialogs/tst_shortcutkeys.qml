import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

// Shortcut keys for the fixture's zelbis (Doubt, Hope and Trust by title).
EditDialogTestCase {
    name: "ShortcutKeys"

    function openEditor() {
        showDialog("ZelbiDialogs/ZelbiShortcutKeyEditorDialog.qml")
        tryCompare(dialog.keyList, "count", 36, generousWait)
    }

    function row(key) {
        var item = null
        tryVerify(function () { item = findChild(dialog, "key" + key); return item !== null }, generousWait)
        return item
    }

    function choose(key, title) {
        var combo = row(key).combo
        var index = -1
        for (var i = 0; i < combo.count; ++i) {
            if (combo.textAt(i) === title)
                index = i
        }
        verify(index >= 0, title + " is offered")
        combo.currentIndex = index
        combo.activated(index)
    }

    function test_labelsAndDummyEntry() {
        openEditor()
        compare(findChild(row("A"), "keyLabel").text, "Key\t<b>A</b>:")
        compare(row("A").combo.currentIndex, 0)
        compare(row("A").combo.textAt(0), "-- Not Assigned --")
        compare(row("A").combo.count, 4)
    }

    function test_assignAndClear() {
        openEditor()
        choose("A", "Trust")
        tryVerify(function () { return bzxFile.zelbiIdForShortcutKey("A") === 1 }, generousWait, "A codes into Trust")
        choose("A", "Doubt")
        tryVerify(function () { return bzxFile.zelbiIdForShortcutKey("A") === 2 }, generousWait, "a new choice replaces Trust")
        choose("A", "-- Not Assigned --")
        tryVerify(function () { var id = bzxFile.zelbiIdForShortcutKey("A"); return id === undefined || id === null || id <= 0 }, generousWait, "the dummy entry clears the key")
    }

    function test_wheelChangesNothing() {
        openEditor()
        choose("1", "Hope")
        tryVerify(function () { return bzxFile.zelbiIdForShortcutKey("1") === 3 }, generousWait)
        var combo = row("1").combo
        var index = combo.currentIndex
        var steps = undoManager.count
        mouseWheel(combo, combo.width / 2, combo.height / 2, 0, -120)
        mouseWheel(combo, combo.width / 2, combo.height / 2, 0, 120)
        mouseWheel(combo, combo.width / 2, combo.height / 2, 0, -120)
        compare(combo.currentIndex, index)
        compare(undoManager.count, steps)
        compare(bzxFile.zelbiIdForShortcutKey("1"), 3)
    }
}
