import QtQuick 2.12
import QtTest 1.2
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"

// The properties of the fixture's zelbis: Trust (1) and Doubt (2).
EditDialogTestCase {
    id: test
    name: "ZelbiPreferences"

    function resetState() {
        CentralManager.showPreferencesDialogForZelbi = -1
        CentralManager.showGroupEditor = false
    }

    function openFor(zelbiId) {
        CentralManager.showPreferencesDialogForZelbi = zelbiId
        return showDialog("ZelbiDialogs/ZelbiPreferencesDialogImplementation.qml")
    }

    function renameZelbi(zelbiId, title) {
        var record = bzxFile.zelbi(zelbiId)
        record.title = title
        undoManager.updateZelbi(record, [])
        tryVerify(function () { return bzxFile.zelbi(zelbiId).title === title }, generousWait)
    }

    function test_placeholderTitleIsSelected_data() {
        return [
            { tag: "empty", title: "", selected: true },
            { tag: "Untitled", title: "Untitled", selected: true },
            { tag: "named", title: "Doubt", selected: false }
        ]
    }

    function test_placeholderTitleIsSelected(data) {
        renameZelbi(2, data.title)
        openFor(2)
        var field = part("titleField")
        compare(field.text, data.title)
        compare(field.selectedText, data.selected ? data.title : "")
        if (data.selected)
            verify(field.activeFocus)
    }

    function titleHasTheKeyboard() {
        var item = test.shownWindow.activeFocusItem
        while (item && item.objectName !== "titleField")
            item = item.parent
        return item !== null
    }

    function typeKeys(text) {
        for (var i = 0; i < text.length; ++i)
            keyClick(text[i])
    }

    // A new zelbi's dialog created in the background, as the window creates it: on a busy
    // machine the steps of the creation are frames apart, and the user types into the
    // title as soon as it has the keyboard. No key typed then is lost to the rest of the
    // creation, whatever comes after.
    function test_keysTypedWhileTheDialogIsCreatedAreKept_data() {
        return [
            { tag: "the first key", during: "T", after: "rust" },
            { tag: "every key", during: "Trust", after: "" }
        ]
    }

    function test_keysTypedWhileTheDialogIsCreatedAreKept(data) {
        var zelbiId = Number(bzxFile.nextZelbiId())
        undoManager.addZelbi({ x: 100, y: 100, title: "Untitled" })
        tryVerify(function () { return bzxFile.zelbi(zelbiId).title === "Untitled" }, generousWait)
        CentralManager.showPreferencesDialogForZelbi = zelbiId
        var creation = createInTheBackground("ZelbiDialogs/ZelbiPreferencesDialogImplementation.qml")
        var waiting = 1
        while (!titleHasTheKeyboard() && waiting > 0)
            waiting = incubation.step()
        verify(titleHasTheKeyboard(), "the placeholder title takes the keyboard")
        verify(waiting > 0, "keys come while the dialog is still being created")
        typeKeys(data.during)
        finishInTheBackground(creation)
        tryCompare(base, "opacity", 1, generousWait)
        typeKeys(data.after)
        compare(part("titleField").text, "Trust")
        click("saveButton")
        waitClosed()
        compare(bzxFile.zelbi(zelbiId).title, "Trust")
    }

    function test_saveStoresTrimmedFieldsAndColour() {
        openFor(1)
        mouseClick(part("colorSwatch"))
        var picker = DialogStandIns.last("colour")
        verify(picker, "the colour goes through the dialog seam")
        compare(picker.color.toString(), bzxFile.zelbi(1).color.toString())
        picker.acceptWith("#123456")
        part("titleField").text = "  Faith  "
        part("descriptionField").text = " Believing them. "
        click("saveButton")
        waitClosed()
        var stored = bzxFile.zelbi(1)
        compare(stored.title, "Faith")
        compare(stored.description, "Believing them.")
        compare(stored.color.toString(), "#123456")
    }

    function test_enterInTitleSaves() {
        openFor(1)
        var field = part("titleField")
        field.forceActiveFocus()
        field.text = "Belief"
        keyClick(Qt.Key_Return)
        waitClosed()
        compare(bzxFile.zelbi(1).title, "Belief")
    }

    function test_cancelKeepsFieldsButGroupSwitchIsStoredAtOnce() {
        undoManager.addGroup(-1, "G1")
        tryVerify(function () { return bzxFile.groups().length === 1 }, generousWait)
        var groupId = bzxFile.groups()[0].level
        openFor(1)
        var list = part("groupsList")
        tryCompare(list, "count", 1, generousWait)
        var sw = findChild(list.itemAtIndex(0), "groupSwitch")
        verify(!sw.checked)
        mouseClick(sw)
        tryVerify(function () { return bzxFile.getAssociatedGroups(1).length === 1 }, generousWait)
        compare(bzxFile.getAssociatedGroups(1)[0], groupId)
        part("titleField").text = "Changed"
        click("cancelButton")
        waitClosed()
        compare(bzxFile.zelbi(1).title, "Trust")
        compare(bzxFile.getAssociatedGroups(1).length, 1)
    }

    function test_noGroupsText() {
        openFor(1)
        compare(part("noGroupsText").visible, true)
        compare(part("noGroupsText").text, "No Groups - Click \"New/Change Group\" to add some.")
        click("groupEditorButton")
        verify(CentralManager.showGroupEditor)
    }
}
