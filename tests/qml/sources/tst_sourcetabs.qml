import QtQuick 2.12
import QtTest 1.2
import QtQuick.Dialogs 1.3
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"
import "qrc:///qml/sources"
import "Projects.js" as Projects

TestCase {
    id: test
    name: "SourceTabs"
    when: windowShown
    // Input reaches only what is shown.
    visible: true
    width: 700
    height: 800

    readonly property string key: "SourcesList.CurrentIds"
    property var column: null
    property var ids: []

    Component {
        id: columnComponent
        SourceColumn {
            width: 600
            height: 800
        }
    }

    function init() {
        DialogStandIns.clear()
        CentralManager.currentSourceId = -1
        CentralManager.switchToDefaultView()
    }

    function cleanup() {
        column = null
        verify(fixture.reopen())
    }

    // A project of five sources; saved, when given, is stored as the tab list first.
    function openFive(saved) {
        ids = Projects.open(CentralManager, true, Projects.titled(["One", "Two", "Three", "Four", "Five"]), test)
        verify(ids)
        if (saved !== undefined)
            bzxFile.savePreference(key, saved)
        column = createTemporaryObject(columnComponent, test)
        verify(column)
        tryCompare(column.sourcesList.sourcesModel, "count", 5, generousWait)
    }

    function savedIds() {
        return JSON.parse(bzxFile.getPreference(key, "null"))
    }

    function test_firstThreeWithoutSavedList() {
        openFive()
        tryCompare(column.tabs, "currentIds", [ids[0], ids[1], ids[2]], generousWait)
        compare(CentralManager.currentSourceId, ids[0])
        compare(savedIds(), [ids[0], ids[1], ids[2]])
        compare(column.tabBar.tabCount, 3)
        compare(column.tabBar.tabAt(0).title, "One")
    }

    function test_choosingFourthPutsItFirst() {
        openFive()
        tryCompare(column.tabs, "currentIds", [ids[0], ids[1], ids[2]], generousWait)
        column.tabs.switchToSource(ids[3], CentralManager.currentSourceId)
        compare(column.tabs.currentIds, [ids[3], ids[0], ids[1]])
        compare(CentralManager.currentSourceId, ids[3])
        compare(column.tabs.selectedId, ids[3])
        compare(savedIds(), [ids[3], ids[0], ids[1]])
    }

    function test_savedListIsCleaned_data() {
        return [
            { tag: "names a deleted source", saved: function (ids) { return JSON.stringify([999, ids[1]]) },
              expected: [1, 0, 2] },
            { tag: "not JSON", saved: function () { return "tabs: 1, 2" }, expected: [0, 1, 2] },
            { tag: "kept as saved", saved: function (ids) { return JSON.stringify([ids[4], ids[2]]) },
              expected: [4, 2, 0] }
        ]
    }

    function test_savedListIsCleaned(data) {
        var made = Projects.open(CentralManager, true, Projects.titled(["One", "Two", "Three", "Four", "Five"]), test)
        bzxFile.savePreference(key, data.saved(made))
        ids = made
        column = createTemporaryObject(columnComponent, test)
        tryCompare(column.sourcesList.sourcesModel, "count", 5, generousWait)
        var expected = data.expected.map(function (index) { return made[index] })
        tryCompare(column.tabs, "currentIds", expected, generousWait)
        compare(savedIds(), expected)
        compare(CentralManager.currentSourceId, expected[0])
    }

    function test_deletingCurrentSourceSwitches() {
        openFive()
        tryCompare(column.tabs, "currentIds", [ids[0], ids[1], ids[2]], generousWait)
        undoManager.deleteSource(ids[0])
        tryCompare(column.tabs, "currentIds", [ids[1], ids[2], ids[3]], generousWait)
        compare(CentralManager.currentSourceId, ids[1])
        compare(column.tabs.selectedId, ids[1])
    }

    function test_deletingLastSourceLeavesNone() {
        ids = Projects.open(CentralManager, true, Projects.titled(["Only"]), test)
        column = createTemporaryObject(columnComponent, test)
        tryCompare(CentralManager, "currentSourceId", ids[0], generousWait)
        undoManager.deleteSource(ids[0])
        tryCompare(column.tabs, "currentIds", [], generousWait)
        compare(CentralManager.currentSourceId, -1)
        compare(column.tabBar.tabCount, 0)
    }

    function test_newBlankSourceGoesFirst() {
        openFive()
        tryCompare(column.tabs, "currentIds", [ids[0], ids[1], ids[2]], generousWait)
        column.tabBar.newSourceMenu.items[0].trigger()
        tryVerify(function () { return column.sourcesList.sourcesModel.count === 6 }, generousWait)
        var added = column.tabs.currentIds[0]
        verify(ids.indexOf(added) < 0)
        compare(column.tabs.currentIds, [added, ids[0], ids[1]])
        compare(CentralManager.currentSourceId, added)
        compare(bzxFile.source(added).icon, "md_generic")
    }

    function test_newSourceMenuFollowsProjectKind_data() {
        return [
            { tag: "free-flow", freeFlow: true, single: false, select: true, folder: true },
            { tag: "structured", freeFlow: false, single: true, select: false, folder: false }
        ]
    }

    function test_newSourceMenuFollowsProjectKind(data) {
        Projects.open(CentralManager, data.freeFlow, [], test)
        column = createTemporaryObject(columnComponent, test)
        var items = column.tabBar.newSourceMenu.items
        compare(items[0].text, "New Blank Source")
        compare(items[1].visible, data.single)
        compare(items[2].visible, data.select)
        compare(items[4].text, "Import Sources From CSV")
        compare(items[5].enabled, data.folder)
        items[1].trigger()
        compare(CentralManager.showImportDialog, 1)
        CentralManager.showImportDialog = 0
        items[4].trigger()
        verify(CentralManager.showCSVImportDialog)
        CentralManager.showCSVImportDialog = false
    }

    function test_titleFollowsTheSource() {
        openFive()
        tryCompare(column.tabs, "currentIds", [ids[0], ids[1], ids[2]], generousWait)
        undoManager.updateSourceTitle(ids[1], "<b>Renamed</b>")
        tryVerify(function () { return column.tabBar.tabAt(1).title === "<b>Renamed</b>" }, generousWait)
        compare(column.tabBar.tabAt(1).sourceId, ids[1])
        // A renamed source is no new source: the tabs keep their order and their choice.
        compare(column.tabs.currentIds, [ids[0], ids[1], ids[2]])
        compare(CentralManager.currentSourceId, ids[0])
    }

    function test_removeAsksFirst_data() {
        return [
            { tag: "yes", button: StandardButton.Yes, removed: true },
            { tag: "no", button: StandardButton.No, removed: false }
        ]
    }

    function test_removeAsksFirst(data) {
        ids = Projects.open(CentralManager, true, Projects.titled(["<i>Odd</i> & \"quoted\""]), test)
        column = createTemporaryObject(columnComponent, test)
        tryCompare(CentralManager, "currentSourceId", ids[0], generousWait)
        column.tabBar.requestRemove(ids[0], bzxFile.source(ids[0]).title)
        var question = DialogStandIns.last("message")
        verify(question && question.visible)
        compare(question.title, "Remove Source")
        compare(question.text, "<p>Do you really want to remove source entitled "
                + "\"&lt;i&gt;Odd&lt;/i&gt; &amp; &quot;quoted&quot;\" (id = " + ids[0] + ")?</p>")
        // The title shows as it was typed.
        compare(question.shownText, "Do you really want to remove source entitled "
                + "\"<i>Odd</i> & \"quoted\"\" (id = " + ids[0] + ")?")
        question.click(data.button)
        compare(bzxFile.sourceExists(ids[0]), !data.removed)
    }

    function test_filter() {
        Projects.open(CentralManager, true, Projects.titled(["Interview 1", "Notes", "Field interview", "INTRO"]), test)
        column = createTemporaryObject(columnComponent, test)
        var list = column.sourcesList
        tryCompare(list.sourcesModel, "count", 4, generousWait)
        list.filterField.text = "^int"
        tryCompare(list, "appliedFilter", "^int", generousWait)
        compare(list.sourcesModel.count, 2)
        compare(list.sourcesModel.get(0, "title"), "Interview 1")
        compare(list.sourcesModel.get(1, "title"), "INTRO")
        list.filterField.text = "("
        wait(700)
        compare(list.appliedFilter, "^int")
        compare(list.sourcesModel.count, 2)
    }

    function test_sortModes() {
        Projects.open(CentralManager, true, Projects.titled(["b", "C", "a"]), test)
        column = createTemporaryObject(columnComponent, test)
        var model = column.sourcesList.sourcesModel
        tryCompare(model, "count", 3, generousWait)
        var modes = model.getSortModes()
        compare(modes.length, 8)
        model.sortMode = modes[2].key
        compare([model.get(0, "title"), model.get(1, "title"), model.get(2, "title")], ["C", "a", "b"])
    }

    function test_rowOfUnknownAuthor() {
        ids = Projects.open(CentralManager, true, [{ title: "Nobody's", author: "" }], test)
        column = createTemporaryObject(columnComponent, test)
        var list = column.sourcesList
        tryCompare(list.sourcesModel, "count", 1, generousWait)
        var row = list.listView.itemAtIndex(0)
        verify(row)
        var stamp = bzxFile.source(ids[0]).timestamp
        compare(row.byLine, "By: (Unknown) on " + Qt.formatDateTime(stamp, "dd.MM.yyyy HH:mm"))
        verify(/^By: \(Unknown\) on \d\d\.\d\d\.\d{4} \d\d:\d\d$/.test(row.byLine))
    }

    function test_listClosesOnFocusLoss() {
        openFive()
        column.tabBar.listShown = true
        verify(column.sourcesList.shown)
        tryVerify(function () { return column.sourcesList.activeFocus }, generousWait)
        compare(column.pages.enabled, false)
        column.forceActiveFocus()
        tryCompare(column.sourcesList, "shown", false, generousWait)
        compare(column.tabBar.listShown, false)
    }

    function test_rowClickSwitches() {
        openFive()
        tryCompare(column.tabs, "currentIds", [ids[0], ids[1], ids[2]], generousWait)
        column.tabBar.listShown = true
        var list = column.sourcesList
        tryVerify(function () { return list.listView.itemAtIndex(4) !== null }, generousWait)
        list.listView.itemAtIndex(4).chosen()
        compare(CentralManager.currentSourceId, ids[4])
        compare(column.tabs.currentIds, [ids[4], ids[0], ids[1]])
        compare(list.shown, false)
    }
}
