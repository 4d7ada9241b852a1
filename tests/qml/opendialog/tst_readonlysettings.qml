import QtQuick 2.12
import QtTest 1.2
import QtQuick.Dialogs 1.3
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"
import "../sources/Projects.js" as Projects

// A window that holds its project read-only keeps its settings (the tabs, a column's
// width) for itself: the file stays byte for byte as it was, and no message tells of a
// setting that was never to be written.
OpenDialogTestCase {
    id: readOnlyTest
    name: "ReadOnlySettings"

    readonly property string tabsKey: "SourcesList.CurrentIds"
    readonly property string widthKey: "HighlightsColumn.Width"
    // The titles of the messages shown, in turn.
    property var messages: []

    Connections {
        target: DialogStandIns
        function onDialogOpened(opened) {
            if (opened.standInKind !== "message")
                return
            readOnlyTest.messages.push(opened.title)
            // Another window has the project: open it read-only, as offered.
            if (opened.title === "Project Already Open")
                Qt.callLater(function () { opened.click(StandardButton.Open) })
        }
    }

    function initTestCase() {
        createWindow()
    }

    function cleanupTestCase() {
        releaseProject()
        destroyWindow()
    }

    function init() {
        releaseProject()
        DialogStandIns.clear()
        messages = []
    }

    function releaseProject() {
        bzxFile.close()
        fixture.releaseOpenElsewhere()
        fixture.restoreWritable()
    }

    // A closed project of four sources whose first three are the saved tabs, last first.
    function makeProject() {
        var ids = Projects.open(CentralManager, true, Projects.titled(["One", "Two", "Three", "Four"]), readOnlyTest)
        verify(ids)
        var path = bzxFile.filePath
        bzxFile.savePreference(tabsKey, JSON.stringify([ids[2], ids[1], ids[0]]))
        bzxFile.savePreference(widthKey, "55")
        bzxFile.close()
        return { path: path, ids: ids }
    }

    function sourceColumn() {
        var column = null
        tryVerify(function () {
            var screen = window.screens.get(0)
            var loader = screen && screen.rightColumn ? screen.rightColumn.children[0] : null
            column = loader ? loader.item : null
            return column !== null && column !== undefined
        }, generousWait, "the source column is shown")
        return column
    }

    // The Width of the Highlights Column, set in the general preferences and saved.
    function widenHighlightsColumn(width) {
        CentralManager.showGeneralPreferencesDialog = true
        var host = window.secondDialogHost
        tryVerify(function () { return host.item && host.item.implementation }, generousWait, "the preferences open")
        tryCompare(host.item, "opacity", 1, generousWait)
        var preferences = host.item.implementation
        findChild(preferences, "columnWidthSlider").value = width
        mouseClick(findChild(preferences, "saveButton"))
        tryVerify(function () { return !CentralManager.showGeneralPreferencesDialog }, generousWait, "they close")
    }

    function test_settingsStayInTheWindow_data() {
        return [
            { tag: "read-only file", hold: function (path) { return fixture.makeReadOnly(path) },
              asked: [] },
            { tag: "open in another window, opened read-only",
              hold: function (path) { return fixture.markOpenElsewhere(path) }, asked: ["Project Already Open"] }
        ]
    }

    function test_settingsStayInTheWindow(data) {
        var project = makeProject()
        var ids = project.ids
        if (!data.hold(project.path))
            skip("This platform offers no way to keep the project from being written")
        var before = fixture.fileDigest(project.path)
        verify(before !== "")

        showDialog()
        type("authorField", "Ann")
        click("openOtherButton")
        chooseFile(project.path)
        waitUntilClosed()
        compare(openProject(), project.path)
        verify(bzxFile.readOnly)
        var column = sourceColumn()
        tryCompare(column.sourcesList.sourcesModel, "count", 4, generousWait)
        tryCompare(column.tabs, "currentIds", [ids[2], ids[1], ids[0]], generousWait)

        // The fourth source, chosen from the list of all sources, takes the first tab.
        column.tabBar.listShown = true
        var list = column.sourcesList
        tryVerify(function () { return list.listView.itemAtIndex(3) !== null }, generousWait)
        mouseClick(list.listView.itemAtIndex(3))
        tryCompare(CentralManager, "currentSourceId", ids[3], generousWait)
        compare(column.tabs.currentIds, [ids[3], ids[2], ids[1]])
        widenHighlightsColumn(80)
        compare(CentralManager.highlightsColumnWidth, 80)

        // The window reads its own settings back.
        compare(JSON.parse(bzxFile.getPreference(tabsKey, "null")), [ids[3], ids[2], ids[1]])
        compare(String(bzxFile.getPreference(widthKey, "")), "80")
        compare(messages, data.asked)
        compare(fixture.fileDigest(project.path), before)
        bzxFile.close()
        compare(fixture.fileDigest(project.path), before)
        compare(messages, data.asked)
    }
}
