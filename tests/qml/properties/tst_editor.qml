import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/properties"

TestCase {
    id: test
    name: "PropertiesEditor"
    when: windowShown
    visible: true
    width: 1000
    height: 900

    StubDialogBase { id: base }

    readonly property url editorDocument: "qrc:///qml/dialogs/MetadataDialogs/MetadataEditorDialogImplementation.qml"
    readonly property url promptDocument: "qrc:///qml/dialogs/PromptDialogs/PromptDialogImplementation.qml"

    Component {
        id: overviewComponent
        MetadataSummaryPanel { width: 500; height: 600 }
    }

    // One project for the file: the fresh copy must finish loading before the first edit.
    function initTestCase() {
        verify(fixture.reopen())
        tryVerify(function () { return bzxFile.source(1).title === "Interview Ann" }, generousWait)
        wait(500)
    }

    function cleanup() {
        CentralManager.promptDialogData = null
        CentralManager.showMetadataForZelbi = false
    }

    function openEditor() {
        var editor = createTemporaryObject(Qt.createComponent(editorDocument), test,
                                           { dialogBase: base, width: 1000, height: 900 })
        verify(editor)
        return editor
    }

    // Selects the key once the editor's own list holds it, as a person can only pick a listed key.
    function selectKey(editor, keyId) {
        tryVerify(function () { return editor.keys.findKeyWithId(keyId).keyId > 0 }, generousWait, "key listed")
        editor.selectedKeyId = keyId
    }

    function keyNamed(name) {
        var keys = bzxFile.metadataKeys()
        for (var i = 0; i < keys.length; ++i) {
            if (keys[i].key === name)
                return keys[i]
        }
        return null
    }

    function addKey(name, values) {
        undoManager.addMetadataKeyAndValues(name, values)
        tryVerify(function () { return keyNamed(name) !== null }, generousWait)
        return keyNamed(name).keyId
    }

    function test_0_emptyTexts() {
        var editor = openEditor()
        compare(editor.keyList.emptyText, "No Properties to Display")
        compare(editor.valueList.emptyText, "Select a Property to Display Values")
    }

    // A blank name or another key's name is refused and the stored name comes back.
    function test_renameRules() {
        var colour = addKey("Colour", ["red"])
        addKey("Size", ["big"])
        var editor = openEditor()
        selectKey(editor, colour)
        tryVerify(function () { return editor.keyList.rowFor(colour) !== null }, generousWait)
        var row = editor.keyList.rowFor(colour)
        verify(!row.nameField.readOnly)

        row.nameField.text = "Size"
        compare(row.nameField.textColor, ApplicationStyle.orrange_button_color)
        row.nameField.editingFinished()
        compare(row.nameField.text, "Colour")

        row.nameField.text = "   "
        row.nameField.editingFinished()
        compare(row.nameField.text, "Colour")

        row.nameField.text = "  Hue "
        row.nameField.editingFinished()
        tryVerify(function () { return keyNamed("Hue") !== null }, generousWait)
        verify(keyNamed("Colour") === null)
    }

    function test_undoStaysWithinTheDialog() {
        addKey("Mood", ["calm"])
        var editor = openEditor()
        verify(!editor.undoButton.enabled)
        selectKey(editor, keyNamed("Mood").keyId)
        editor.multipleChoiceSwitch.checked = true
        editor.storeSwitches()
        tryVerify(function () { return keyNamed("Mood").multipleChoice == true }, generousWait)
        verify(editor.undoButton.enabled)
        verify(!editor.redoButton.enabled)
        editor.undo()
        tryVerify(function () { return keyNamed("Mood").multipleChoice == false }, generousWait)
        verify(!editor.undoButton.enabled)
        verify(editor.redoButton.enabled)
    }

    // The switches show the selected key's own settings, whatever was selected before, so
    // switching one never writes another key's setting onto it.
    function test_switchesFollowTheSelectedKey() {
        var plain = addKey("Plain", ["one"])
        var choices = addKey("Choices", ["a", "b"])
        var sorted = addKey("Sorted", ["x"])
        var setter = openEditor()
        // One edit at a time, as a person makes them: each is stored before the next begins.
        ;[["Choices", choices, true, false], ["Sorted", sorted, false, true]].forEach(function (setting) {
            selectKey(setter, setting[1])
            setter.multipleChoiceSwitch.checked = setting[2]
            setter.alphabeticalSwitch.checked = setting[3]
            setter.storeSwitches()
            tryVerify(function () {
                var key = keyNamed(setting[0])
                return key.multipleChoice == setting[2] && key.sortValuesAlphabetically == setting[3]
            }, generousWait, setting[0])
        })
        setter.destroy()

        var editor = openEditor()
        var order = [choices, plain, sorted, choices]
        for (var i = 0; i < order.length; ++i) {
            selectKey(editor, order[i])
            compare(editor.multipleChoiceSwitch.checked, order[i] === choices, "multiple choice, step " + i)
            compare(editor.alphabeticalSwitch.checked, order[i] === sorted, "A-Z, step " + i)
        }
    }

    function test_addValueThroughThePrompt() {
        var keyId = addKey("Drink", ["tea"])
        var editor = openEditor()
        selectKey(editor, keyId)
        tryVerify(function () { return editor.values.rowCount() === 1 }, generousWait)
        editor.addValue()
        compare(CentralManager.promptDialogData.id, "__addMetadataValue")
        var prompt = createTemporaryObject(Qt.createComponent(promptDocument), test,
                                           { dialogBase: base, width: 1000, height: 900 })
        prompt.valueField.text = "tea"
        compare(prompt.errorLabel.text, "Value already exists!")
        verify(!prompt.okButton.enabled)
        prompt.valueField.text = " coffee "
        prompt.accept()
        tryVerify(function () { return editor.values.rowCount() === 2 }, generousWait)
        verify(editor.values.hasValue("coffee"))
    }

    function test_valueRenameRefusesDuplicates() {
        var keyId = addKey("Fruit", ["apple", "pear"])
        var editor = openEditor()
        selectKey(editor, keyId)
        tryVerify(function () { return editor.values.rowCount() === 2 }, generousWait)
        var apple = -1
        var items = editor.values.getAllItems()
        for (var i = 0; i < items.length; ++i) {
            if (items[i].value === "apple")
                apple = items[i].valueId
        }
        verify(!editor.renameValue(apple, "pear"))
        verify(!editor.renameValue(apple, "  "))
        verify(editor.renameValue(apple, " plum "))
        tryVerify(function () { return editor.values.hasValue("plum") }, generousWait)
    }

    // A property or value renamed and not confirmed with Enter is stored by "Close", as
    // leaving the name by a click elsewhere stores it.
    function test_closeStoresAnUnconfirmedRename_data() {
        return [ { tag: "property", key: "Mood", value: "calm", renameKey: true, typed: "Temper" },
                 { tag: "value", key: "Weather", value: "sunny", renameKey: false, typed: "bright" } ]
    }

    function test_closeStoresAnUnconfirmedRename(data) {
        var keyId = addKey(data.key, [data.value])
        var editor = openEditor()
        selectKey(editor, keyId)
        var row
        if (data.renameKey) {
            tryVerify(function () { return editor.keyList.rowFor(keyId) !== null }, generousWait)
            row = editor.keyList.rowFor(keyId)
        } else {
            tryVerify(function () { return editor.values.rowCount() === 1 }, generousWait)
            var valueId = editor.values.getAllItems()[0].valueId
            tryVerify(function () { return editor.valueList.rowFor(valueId) !== null }, generousWait)
            row = editor.valueList.rowFor(valueId)
            mouseClick(row.nameField)
            tryVerify(function () { return row.selected }, generousWait)
        }
        mouseClick(row.nameField)
        verify(row.nameField.activeFocus)
        keySequence("ctrl+a")
        for (var i = 0; i < data.typed.length; ++i)
            keyClick(data.typed.charAt(i))
        compare(row.nameField.text, data.typed)

        var closes = base.closeCount
        mouseClick(findChild(editor, "closeButton"))
        compare(base.closeCount, closes + 1)
        if (data.renameKey) {
            tryVerify(function () { return keyNamed(data.typed) !== null }, generousWait, "the property is renamed")
        } else {
            tryVerify(function () {
                var values = bzxFile.metadataValues(keyId)
                return values.length === 1 && values[0].value === data.typed
            }, generousWait, "the value is renamed")
        }
    }

    function test_overviewOfKeyWithoutLinks() {
        var keyId = addKey("Unused", ["a", "b"])
        var overview = createTemporaryObject(overviewComponent, test)
        var block = null
        tryVerify(function () {
            for (var i = 0; i < overview.blocks.length; ++i) {
                if (overview.blocks[i].keyId === keyId)
                    block = overview.blocks[i]
            }
            return block !== null
        }, generousWait)
        compare(block.rows.length, 1)
        compare(block.rows[0].value, "Not Defined")
        verify(findChild(overview, "closeButton").visible)
        CentralManager.showMetadataForZelbi = true
        verify(!findChild(overview, "closeButton").visible)
        verify(!findChild(overview, "closeOverviewButton").visible)
    }

    function test_overviewFollowsLinks() {
        var keyId = addKey("Team", ["north"])
        var valueId = bzxFile.metadataValues(keyId)[0].valueId
        var overview = createTemporaryObject(overviewComponent, test)
        undoManager.addMetadata(keyId, valueId, 1)
        tryVerify(function () {
            var blocks = overview.blocks.filter(function (entry) { return entry.keyId === keyId })
            return blocks.length === 1 && blocks[0].rows.some(function (row) { return row.value === "north" })
        }, generousWait)
    }
}
