import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

// User data with markup in it shows as typed in the editing dialogs, never as markup.
EditDialogTestCase {
    name: "PlainText"

    readonly property string markup: "<b>x</b><img src=\"http://127.0.0.1:9/a\">"

    function resetState() {
        CentralManager.showMergeDialogForZelbiId = -1
        CentralManager.showPreferencesDialogForZelbi = -1
    }

    function renameTrust() {
        var record = bzxFile.zelbi(1)
        record.title = markup
        undoManager.updateZelbi(record, [])
        tryVerify(function () { return bzxFile.zelbi(1).title === markup }, generousWait)
    }

    // The text items below an item that show the given text, with how they read it.
    function textsShowing(item, text, found) {
        if (item.text !== undefined && String(item.text).indexOf(text) >= 0 && item.textFormat !== undefined)
            found.push(item)
        var children = item.children
        for (var i = 0; i < children.length; ++i)
            textsShowing(children[i], text, found)
        return found
    }

    function verifyShownLiterally(item) {
        var found = textsShowing(item, markup, [])
        verify(found.length > 0, "the title is shown")
        for (var i = 0; i < found.length; ++i)
            compare(found[i].textFormat, Text.PlainText, "shown as plain text: " + found[i])
    }

    function test_mergeTargets() {
        renameTrust()
        CentralManager.showMergeDialogForZelbiId = 2
        showDialog("ZelbiDialogs/MergeZelbisDialog.qml")
        verifyShownLiterally(part("targetList"))
    }

    function test_groups() {
        undoManager.addGroup(-1, markup)
        tryVerify(function () { return bzxFile.groups().length === 1 }, generousWait)
        showDialog("GroupDialogs/GroupEditorDialogImplementation.qml")
        tryCompare(part("groupList"), "count", 1, generousWait)
        verifyShownLiterally(part("groupList"))
    }

    function test_zelbiGroupsAndTitle() {
        undoManager.addGroup(-1, markup)
        tryVerify(function () { return bzxFile.groups().length === 1 }, generousWait)
        renameTrust()
        CentralManager.showPreferencesDialogForZelbi = 1
        showDialog("ZelbiDialogs/ZelbiPreferencesDialogImplementation.qml")
        compare(part("titleField").text, markup)
        tryCompare(part("groupsList"), "count", 1, generousWait)
        verifyShownLiterally(part("groupsList"))
    }

    function test_shortcutCombos() {
        renameTrust()
        undoManager.setZelbiShortcut("A", 1)
        tryVerify(function () { return bzxFile.zelbiIdForShortcutKey("A") === 1 }, generousWait)
        showDialog("ZelbiDialogs/ZelbiShortcutKeyEditorDialog.qml")
        var row = null
        tryVerify(function () { row = findChild(dialog, "keyA"); return row !== null }, generousWait)
        tryCompare(row.combo, "currentText", markup, generousWait)
        verifyShownLiterally(row)
    }
}
