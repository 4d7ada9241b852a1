import QtQuick 2.12
import QtTest 1.2
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"
import "qrc:///qml/dialogs/OpenFile/RecentFiles.js" as RecentFiles

// The recent projects and the author: kept per user, at most ten, newest first, and
// whatever the stored text holds, the list shown is sound.
OpenDialogTestCase {
    name: "RecentFiles"

    function initTestCase() {
        createWindow()
    }

    function cleanupTestCase() {
        destroyWindow()
    }

    function init() {
        bzxFile.close()
        DialogStandIns.clear()
        showDialog()
        type("authorField", "Ann")
    }


    function entries(paths) {
        return paths.map(function (path) { return { name: RecentFiles.nameOf(path), path: path } })
    }

    function openOther(path) {
        click("openOtherButton")
        chooseFile(path)
        waitUntilClosed()
        compare(openProject(), path)
        showDialog()
    }

    function shownNames() {
        return dialog.recentFilesModel.map(function (entry) { return entry.name })
    }

    function test_storedText_data() {
        return [
            { tag: "not JSON", text: "recent: a.bzx", shown: [] },
            { tag: "an object", text: "{\"name\": \"a.bzx\", \"path\": \"/p/a.bzx\"}", shown: [] },
            { tag: "empty", text: "", shown: [] },
            { tag: "entries without a name or path are dropped",
              text: "[{\"name\": \"a.bzx\", \"path\": \"/p/a.bzx\"}, {\"name\": \"\", \"path\": \"/p/b.bzx\"},"
                    + " {\"path\": \"/p/c.bzx\"}, {\"name\": \"d.bzx\", \"path\": 4}, null, \"e.bzx\"]",
              shown: ["a.bzx"] }
        ]
    }

    function test_storedText(data) {
        dialog.recentFiles = data.text
        compare(shownNames(), data.shown)
        compare(showsText(dialog, "No Recent Files"), data.shown.length === 0)
        compare(part("openSelectedButton").enabled, data.shown.length > 0)
    }

    // Whatever was stored, the next open writes a sound list.
    function test_openRepairsTheStoredText_data() {
        return [
            { tag: "not JSON", text: "][" },
            { tag: "an object", text: "{\"a\": 1}" }
        ]
    }

    function test_openRepairsTheStoredText(data) {
        var path = makeProject("repair")
        dialog.recentFiles = data.text
        openOther(path)
        compare(JSON.parse(dialog.recentFiles), entries([path]))
    }

    // The eleventh distinct project pushes the oldest off; names follow the last separator.
    function test_upkeep_data() {
        var ten = []
        for (var i = 0; i < 10; ++i)
            ten.push("/p/" + i + ".bzx")
        return [
            { tag: "eleventh keeps ten", list: ten, path: "/q/new.bzx",
              expected: ["/q/new.bzx"].concat(ten.slice(0, 9)) },
            { tag: "reopened moves to the top", list: ["/p/a.bzx", "/p/b.bzx", "/p/c.bzx"], path: "/p/c.bzx",
              expected: ["/p/c.bzx", "/p/a.bzx", "/p/b.bzx"] },
            { tag: "listed twice, kept once", list: ["/p/a.bzx", "/p/b.bzx", "/p/a.bzx"], path: "/p/a.bzx",
              expected: ["/p/a.bzx", "/p/b.bzx"] },
            { tag: "too long a stored list is cut", list: ten.concat(["/p/x.bzx", "/p/y.bzx"]), path: "/p/0.bzx",
              expected: ten }
        ]
    }

    function test_upkeep(data) {
        var result = RecentFiles.added(entries(data.list), data.path)
        compare(result, entries(data.expected))
        verify(result.length <= dialog.__maxRecentFiles)
    }

    function test_namesFollowTheLastSeparator_data() {
        return [
            { tag: "slash", path: "/home/ann/study.bzx", name: "study.bzx" },
            { tag: "backslash", path: "C:\\Users\\ann\\study.bzx", name: "study.bzx" },
            { tag: "slash wins", path: "C:\\Users/ann\\x/study.bzx", name: "study.bzx" }
        ]
    }

    function test_namesFollowTheLastSeparator(data) {
        compare(RecentFiles.nameOf(data.path), data.name)
    }

    function test_eleventhProjectOpened() {
        var ten = []
        for (var i = 0; i < 10; ++i)
            ten.push(fixture.folder + "/listed-" + i + ".bzx")
        dialog.recentFiles = JSON.stringify(entries(ten))
        compare(shownNames().length, 10)
        var path = makeProject("eleventh")
        openOther(path)
        compare(recentPaths(), [path].concat(ten.slice(0, 9)))
    }

    function test_reopeningMovesToTheTop() {
        var paths = [makeProject("a"), makeProject("b"), makeProject("c")]
        dialog.recentFiles = JSON.stringify(entries(paths))
        openOther(paths[2])
        compare(recentPaths(), [paths[2], paths[0], paths[1]])
    }

    function test_removingLeavesTheFile() {
        var paths = [makeProject("keep"), makeProject("drop")]
        var digest = fixture.fileDigest(paths[1])
        dialog.recentFiles = JSON.stringify(entries(paths))
        var list = part("recentList")
        tryVerify(function () { return list.itemAtIndex(1) !== null }, generousWait)
        var button = findChild(list.itemAtIndex(1), "removeRecentButton")
        compare(button.tooltip, "Remove from list (does not delete project)")
        mouseClick(button)
        compare(recentPaths(), [paths[0]])
        compare(fixture.fileDigest(paths[1]), digest)
        verify(!bzxFile.isOpened)
    }

    // Names are shown as they are, never as markup.
    function test_namesAreShownAsPlainText() {
        dialog.recentFiles = JSON.stringify(entries(["/p/<b>bold<b> &amp; more.bzx"]))
        var list = part("recentList")
        tryVerify(function () { return list.itemAtIndex(0) !== null }, generousWait)
        var name = findChild(list.itemAtIndex(0), "recentName")
        compare(name.text, "<b>bold<b> &amp; more.bzx")
        compare(name.textFormat, Text.PlainText)
        verify(!name.font.italic)
    }

    // A file the desktop hands over is offered first until any project is opened.
    function test_userInvokedFileIsListedFirst() {
        var handed = makeProject("handed")
        var other = makeProject("other")
        dialog.recentFiles = JSON.stringify(entries([other]))
        fixture.sendFileOpen(handed)
        compare(appHelper.userInvokedFile, handed)
        compare(shownNames(), ["User Invoked File", RecentFiles.nameOf(other)])
        var list = part("recentList")
        tryVerify(function () { return list.itemAtIndex(0) !== null }, generousWait)
        compare(list.currentIndex, 0)
        var label = findChild(list.itemAtIndex(0), "recentName")
        verify(label.font.italic)
        compare(label.textFormat, Text.PlainText)
        verify(!findChild(list.itemAtIndex(0), "removeRecentButton").visible)

        openOther(other)
        compare(appHelper.userInvokedFile, "")
        compare(shownNames(), [RecentFiles.nameOf(other)])
    }

    function test_authorAndRecentsReappear() {
        var path = makeProject("kept")
        dialog.recentFiles = ""
        type("authorField", "Bea Ray")
        openOther(path)
        compare(part("authorField").text, "Bea Ray")
        compare(CentralManager.currentAuthor, "Bea Ray")
        compare(recentPaths(), [path])

        // With a project open the dialog can be left as it is.
        click("cancelButton")
        waitUntilClosed()
        compare(openProject(), path)
    }
}
