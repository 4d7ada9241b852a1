import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.2
import Qt.labs.settings 1.0
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"

// What the open dialog's tests share: the real main window with its dialog host, the
// open dialog shown through its flag, and ways to reach its parts as a user would.
TestCase {
    id: test

    property var window: null
    readonly property var host: window ? window.firstDialogHost : null
    readonly property var dialog: host && host.item ? host.item.implementation : null
    property int __projectNumber: 0

    when: windowShown

    function createWindow() {
        // The introduction would follow the dialog into the host.
        writeUserSettings({ showFirstTimeIntro: false })
        var component = Qt.createComponent("qrc:///qml/MainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window)
        window.show()
    }

    function destroyWindow() {
        CentralManager.showOpenFileDialog = false
        window.destroy()
        window = null
    }

    // Shows the open dialog and waits until it is on screen.
    function showDialog() {
        // A dialog that just closed stores its settings when it goes.
        if (!CentralManager.showOpenFileDialog)
            wait(50)
        CentralManager.showOpenFileDialog = true
        tryVerify(function () { return dialog !== null && dialog !== undefined }, generousWait, "the open dialog appears")
        tryCompare(host.item, "opacity", 1, generousWait)
        return dialog
    }

    // Each test starts from a dialog of its own.
    function cleanup() {
        CentralManager.showOpenFileDialog = false
        tryCompare(host, "item", null, generousWait)
        // The closed dialog stores its settings when it goes.
        wait(50)
    }

    // The per-user settings as the next dialog reads them; a Settings object stores its
    // changes when it goes.
    function writeUserSettings(values) {
        var settings = Qt.createQmlObject(
                    "import Qt.labs.settings 1.0; Settings { property string recentFiles; property string lastAuthor;"
                    + " property bool showFirstTimeIntro: true }",
                    test)
        for (var key in values)
            settings[key] = values[key]
        settings.destroy()
        wait(0)
    }

    function part(name) {
        var item = findChild(dialog, name)
        verify(item, "the dialog has its " + name)
        return item
    }

    function click(name) {
        var item = part(name)
        verify(item.visible && item.enabled, name + " can be clicked")
        mouseClick(item)
    }

    function type(name, text) {
        var field = part(name)
        // A window shown for the test is made active later, and its activation sets the
        // keyboard anew: on a busy machine keys typed before it would go nowhere.
        tryVerify(function () { return field.Window.active }, generousWait, "the window is active")
        field.forceActiveFocus()
        field.selectAll()
        keyClick(Qt.Key_Delete)
        for (var i = 0; i < text.length; ++i)
            keyClick(text.charAt(i))
        compare(field.text, text)
    }

    function errorLine() {
        return part("openDialogError").text
    }

    // Whether an item under root shows the text now.
    function showsText(root, text) {
        if (!root || !root.visible || root.opacity === 0)
            return false
        if (root.text === text)
            return true
        for (var i = 0; i < root.children.length; ++i) {
            if (showsText(root.children[i], text))
                return true
        }
        return false
    }

    // The file dialog that the open dialog opened, answered with a path.
    function chooseFile(path) {
        tryVerify(function () {
            var fileDialog = DialogStandIns.last("file")
            return fileDialog !== null && fileDialog.visible
        }, generousWait, "a file dialog opens")
        DialogStandIns.last("file").acceptWith("file://" + path)
    }

    function waitUntilClosed() {
        tryCompare(CentralManager, "showOpenFileDialog", false, generousWait)
    }

    // A path in the fixture's folder where no file is yet.
    function newPath(stem) {
        __projectNumber += 1
        return fixture.folder + "/" + stem + "-" + name + "-" + __projectNumber + ".bzx"
    }

    // A closed project at a new path; protected when a password is given.
    function makeProject(stem, password) {
        var path = newPath(stem)
        verify(CentralManager.openNewFile(path, password || "", true), bzxFile.getLastOpenError())
        bzxFile.close()
        return path
    }

    // The path of the open project, or "" when none is open.
    function openProject() {
        if (!bzxFile.isOpened)
            return ""
        var path = CentralManager.currentFile
        compare(path.substring(path.lastIndexOf("/") + 1), bzxFile.fileName)
        return path
    }

    function recentPaths() {
        return JSON.parse(dialog.recentFiles).map(function (entry) { return entry.path })
    }
}
