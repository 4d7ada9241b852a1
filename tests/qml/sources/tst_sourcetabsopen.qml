import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/sources"
import "Projects.js" as Projects

// The source tabs of a project opened while the source column is already shown, as "Open
// Other..." opens one: they come back as the project saved them, and the saved list stays
// as it is in the file all the way through the open.
TestCase {
    id: test
    name: "SourceTabsOpen"
    when: windowShown
    visible: true
    width: 700
    height: 800

    readonly property string key: "SourcesList.CurrentIds"
    property var column: null
    // The project being opened, and each value its file held for the tab list, in turn.
    property string watched: ""
    property var seen: []
    property int announced: 0

    Component {
        id: columnComponent
        SourceColumn {
            width: 600
            height: 800
        }
    }

    // Sampled whenever something the tabs follow changes, and in between.
    function sample() {
        if (watched === "")
            return
        var stored = fixture.storedPreference(watched, key)
        var text = stored === undefined ? "(none)" : String(stored)
        if (seen.length === 0 || seen[seen.length - 1] !== text)
            seen.push(text)
    }

    Timer {
        interval: 1
        repeat: true
        running: test.watched !== ""
        onTriggered: test.sample()
    }

    Connections {
        target: bzxFile
        function onIsOpenedChanged() { test.sample() }
        function onFileOpened() {
            test.announced += 1
            test.sample()
        }
    }

    Connections {
        target: test.column ? test.column.sourcesList.sourcesModel : null
        ignoreUnknownSignals: true
        function onCountChanged() { test.sample() }
        function onLoadedChanged() { test.sample() }
        function onModelReset() { test.sample() }
    }

    Connections {
        target: test.column ? test.column.tabs : null
        ignoreUnknownSignals: true
        function onCurrentIdsChanged() { test.sample() }
        function onSelectedIdChanged() { test.sample() }
    }

    function init() {
        CentralManager.currentSourceId = -1
        CentralManager.switchToDefaultView()
        watched = ""
        seen = []
    }

    function cleanup() {
        watched = ""
        column = null
        verify(fixture.reopen())
    }

    // A closed project holding three sources, less those of the indexes deleted, whose
    // saved tab list is the sources of the saved indexes. The path and the ids.
    function makeProject(deleted, saved) {
        var ids = Projects.open(CentralManager, true, Projects.titled(["One", "Two", "Three"]), test)
        verify(ids)
        var path = bzxFile.filePath
        deleted.forEach(function (index) { undoManager.deleteSource(ids[index]) })
        compare(bzxFile.sourceIds().length, 3 - deleted.length)
        bzxFile.savePreference(key, JSON.stringify(saved.map(function (index) { return ids[index] })))
        bzxFile.close()
        return { path: path, ids: ids }
    }

    function test_savedTabsComeBack_data() {
        return [
            { tag: "opened over another project", fromOther: true, deleted: [0], saved: [2, 1], tabs: [2, 1] },
            { tag: "opened with none open", fromOther: false, deleted: [0], saved: [2, 1], tabs: [2, 1] },
            { tag: "a saved tab's source deleted", fromOther: true, deleted: [0], saved: [0, 2, 1], tabs: [2, 1] },
            { tag: "every source deleted", fromOther: true, deleted: [0, 1, 2], saved: [2, 1], tabs: [] }
        ]
    }

    function test_savedTabsComeBack(data) {
        var project = makeProject(data.deleted, data.saved)
        var savedText = JSON.stringify(data.saved.map(function (index) { return project.ids[index] }))
        var tabs = data.tabs.map(function (index) { return project.ids[index] })
        compare(fixture.storedPreference(project.path, key), savedText)
        if (data.fromOther)
            verify(fixture.reopen())
        column = createTemporaryObject(columnComponent, test)
        verify(column)
        var model = column.sourcesList.sourcesModel
        if (data.fromOther)
            tryVerify(function () { return column.tabs.currentIds.length > 0 }, generousWait)

        watched = project.path
        sample()
        var announcedBefore = announced
        verify(CentralManager.openExistingFile(project.path, ""), bzxFile.getLastOpenError())
        tryVerify(function () { return announced > announcedBefore }, generousWait, "the project is announced")
        tryCompare(model, "count", 3 - data.deleted.length, generousWait)
        // Written once, after the sources were read, only when a saved tab is gone.
        var cleaned = JSON.stringify(tabs)
        if (cleaned !== savedText)
            tryVerify(function () { return fixture.storedPreference(project.path, key) === cleaned }, generousWait)
        tryCompare(column.tabs, "currentIds", tabs, generousWait)
        compare(CentralManager.currentSourceId, tabs.length > 0 ? tabs[0] : -1)
        compare(column.tabs.selectedId, tabs.length > 0 ? tabs[0] : -1)
        compare(column.tabBar.tabCount, tabs.length)
        for (var i = 0; i < tabs.length; ++i)
            compare(column.tabBar.tabAt(i).sourceId, tabs[i])
        sample()
        watched = ""
        compare(seen, cleaned === savedText ? [savedText] : [savedText, cleaned])
    }
}
