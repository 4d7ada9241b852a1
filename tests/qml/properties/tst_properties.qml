import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/properties"

TestCase {
    id: test
    name: "SourceProperties"
    when: windowShown
    visible: true
    width: 800
    height: 900

    StubDialogBase { id: base }

    Component {
        id: panelComponent
        MetadataPanel { width: 600; height: 800 }
    }

    readonly property url quickEditor: "qrc:///qml/dialogs/MetadataDialogs/MetadataInlineKeyValueDialogImplementation.qml"
    readonly property url prompt: "qrc:///qml/dialogs/PromptDialogs/PromptDialogImplementation.qml"
    property var panel: null

    // One project for the whole file: edits made while a freshly opened project still loads
    // would be replaced by the load. Each test uses names of its own.
    function initTestCase() {
        verify(fixture.reopen())
        tryVerify(function () { return bzxFile.source(1).title === "Interview Ann" }, generousWait)
        wait(500)
    }

    function init() {
        base.closeCount = 0
        CentralManager.currentSourceId = 1
        CentralManager.promptDialogData = null
        panel = createTemporaryObject(panelComponent, test)
        verify(panel)
    }

    function cleanup() {
        CentralManager.promptDialogData = null
        CentralManager.showInlineMetadataKeyValueEditor = 0
    }

    function openQuickEditor(mode) {
        CentralManager.showInlineMetadataKeyValueEditor = mode
        var dialog = createTemporaryObject(Qt.createComponent(quickEditor), test,
                                           { dialogBase: base, width: 800, height: 600 })
        verify(dialog)
        return dialog
    }

    function keyNamed(name) {
        var keys = bzxFile.metadataKeys()
        for (var i = 0; i < keys.length; ++i) {
            if (keys[i].key === name)
                return keys[i]
        }
        return null
    }

    function valuesOf(name) {
        var key = keyNamed(name)
        return key ? bzxFile.metadataValues(key.keyId).map(function (value) { return String(value.value) }) : []
    }

    function rowOf(name) {
        for (var i = 0; i < panel.keyRows.count; ++i) {
            var row = panel.keyRows.itemAt(i)
            if (row && row.key === name)
                return row
        }
        return null
    }

    function tagsOf(name) {
        var row = rowOf(name)
        var tags = []
        if (!row)
            return tags
        for (var i = 0; i < row.tags.count; ++i)
            tags.push(row.tags.itemAt(i).value)
        return tags
    }

    function quickAdd(mode, property, value) {
        var dialog = openQuickEditor(mode)
        dialog.propertyField.text = property
        dialog.valueField.text = value
        dialog.accept()
        return dialog
    }

    function test_quickEditorAddsAndLinks() {
        quickAdd(1, "Age", "30")
        tryVerify(function () { return tagsOf("Age").join() === "30" }, generousWait)

        var again = openQuickEditor(1)
        again.propertyField.text = "Age"
        again.valueField.text = "30"
        compare(again.errorLabel.text, "Value already exists!")
        verify(!again.okButton.enabled)

        quickAdd(1, " Age ", " 31 ")
        tryVerify(function () { return valuesOf("Age").join() === "30,31" }, generousWait)
        compare(bzxFile.metadataKeys().filter(function (key) { return key.key.trim() === "Age" }).length, 1)
    }

    function test_quickEditorBlankPropertyStoresNothing() {
        var before = bzxFile.metadataKeys().length
        var dialog = quickAdd(1, "   ", "5")
        compare(base.closeCount, 1)
        wait(300)
        compare(bzxFile.metadataKeys().length, before)
    }

    function test_quickEditorPredefinedSet() {
        var start = undoManager.index
        var dialog = openQuickEditor(2)
        verify(dialog.predefinedSwitch.visible)
        dialog.propertyField.text = "Scale"
        dialog.predefinedSwitch.checked = true
        dialog.predefinedCombo.currentIndex = 2
        verify(dialog.okButton.enabled)
        dialog.accept()
        tryVerify(function () { return valuesOf("Scale").length === 10 }, generousWait)
        compare(valuesOf("Scale"), ["1", "2", "3", "4", "5", "6", "7", "8", "9", "10"])
        compare(undoManager.index, start + 1)
        wait(200)
        compare(tagsOf("Scale"), [])
    }

    function test_predefinedOnlyInMode2() {
        var dialog = openQuickEditor(1)
        verify(!dialog.predefinedSwitch.visible)
        compare(dialog.predefinedCombo.model, ["Yes / No", "True / False", "1 - 10",
                                               "(Strongly) Agree - (Strongly) Disagree"])
    }

    function test_singleChoiceKeepsOneTag() {
        undoManager.addMetadataKeyAndValues("Gender", ["f", "m"])
        tryVerify(function () { return rowOf("Gender") !== null && valuesOf("Gender").length === 2 }, generousWait)
        var row = rowOf("Gender")
        tryCompare(row.valueCombo, "count", 3, generousWait)
        row.choose(1)
        tryVerify(function () { return tagsOf("Gender").length === 1 }, generousWait)
        row.choose(2)
        tryVerify(function () { return tagsOf("Gender").join() === "m" }, generousWait)
        compare(row.valueCombo.currentIndex, -1)
    }

    function test_clearRemovesOnlyThisSourcesLinks() {
        undoManager.addMetadataKeyAndValues("Town", ["Oslo"])
        tryVerify(function () { return rowOf("Town") !== null && valuesOf("Town").length === 1 }, generousWait)
        var keyId = keyNamed("Town").keyId
        var valueId = bzxFile.metadataValues(keyId)[0].valueId
        undoManager.addMetadata(keyId, valueId, 1)
        undoManager.addMetadata(keyId, valueId, 2)
        tryVerify(function () { return tagsOf("Town").length === 1 }, generousWait)
        mouseClick(rowOf("Town").clearButton)
        tryVerify(function () { return tagsOf("Town").length === 0 }, generousWait)
        CentralManager.currentSourceId = 2
        tryVerify(function () { return tagsOf("Town").join() === "Oslo" }, generousWait)
    }

    function test_tagRemoveButton() {
        quickAdd(1, "Pet", "cat")
        tryVerify(function () { return tagsOf("Pet").length === 1 }, generousWait)
        mouseClick(findChild(rowOf("Pet").tags.itemAt(0), "removeTag"))
        tryVerify(function () { return tagsOf("Pet").length === 0 }, generousWait)
        compare(valuesOf("Pet"), ["cat"])
    }

    // The drop-down's first entry asks for a new value; an existing one is refused.
    function test_newValuePrompt() {
        quickAdd(1, "Year", "30")
        tryVerify(function () { return rowOf("Year") !== null }, generousWait)
        base.closeCount = 0
        rowOf("Year").choose(0)
        var data = CentralManager.promptDialogData
        compare(data.id, "__newMetadataValue")
        compare(data.key, "Year")
        compare(data.sourceId, 1)
        var dialog = createTemporaryObject(Qt.createComponent(prompt), test, { dialogBase: base, width: 800, height: 600 })
        dialog.valueField.text = " 30 "
        compare(dialog.errorLabel.text, "Value already exists!")
        verify(!dialog.okButton.enabled)
        dialog.valueField.forceActiveFocus()
        keyClick(Qt.Key_Return)
        compare(base.closeCount, 0)
        dialog.valueField.text = "   "
        verify(!dialog.okButton.enabled)
        keyClick(Qt.Key_Return)
        compare(base.closeCount, 0)
        dialog.valueField.text = " 41 "
        verify(dialog.okButton.enabled)
        keyClick(Qt.Key_Return)
        compare(base.closeCount, 1)
        tryVerify(function () { return tagsOf("Year").join() === "41" }, generousWait)
    }

    function test_promptCancelEmitsCancelled() {
        var spy = createTemporaryQmlObject("import QtTest 1.2; SignalSpy { signalName: 'promptDialogCancelled' }", test)
        spy.target = CentralManager
        CentralManager.promptDialogData = { id: "__elsewhere" }
        var dialog = createTemporaryObject(Qt.createComponent(prompt), test, { dialogBase: base, width: 800, height: 600 })
        verify(!dialog.okButton.enabled)
        dialog.cancel()
        compare(spy.count, 1)
        compare(spy.signalArguments[0][0].id, "__elsewhere")
        compare(base.closeCount, 1)
    }

    function test_titleIsTrimmedAndBlankRefused() {
        CentralManager.currentSourceId = 2
        compare(panel.titleField.text, "Interview Ben")
        panel.titleField.text = "  Talk with Ben  "
        panel.storeTitle()
        tryCompare(panel, "sourceTitle", "Talk with Ben", generousWait)
        panel.titleField.text = "   "
        panel.storeTitle()
        compare(panel.titleField.text, "Talk with Ben")
        CentralManager.currentSourceId = 1
        compare(panel.titleField.text, "Interview Ann")
    }

    function test_iconMenu() {
        compare(panel.iconButton.icon, "md_generic")
        panel.iconButton.iconChosen("md_female")
        tryCompare(panel, "sourceIcon", "md_female", generousWait)
    }

    function test_userDataIsPlainText() {
        var name = "<b>x</b><img src=\"http://127.0.0.1:9/a\">"
        quickAdd(1, name, name)
        tryVerify(function () { return tagsOf(name).length === 1 }, generousWait)
        var texts = plainTexts(rowOf(name))
        verify(texts.indexOf(name) >= 0)
    }

    function plainTexts(root) {
        var found = []
        var stack = [root]
        while (stack.length > 0) {
            var node = stack.pop()
            if (node.textFormat === Text.PlainText && node.text !== undefined)
                found.push(node.text)
            for (var i = 0; i < node.children.length; ++i)
                stack.push(node.children[i])
        }
        return found
    }
}
