import QtQuick 2.12
import QtQuick.Window 2.2
import QtTest 1.2
import Qt.labs.settings 1.0
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"

// What the import, exchange, merge and about dialogs' tests share: the real main window
// on a fresh copy of the fixture project, a dialog of its second host shown through its
// flag, files written by the test, and ways to reach the dialog's parts as a user would.
TestCase {
    id: test

    property var window: null
    readonly property var host: window ? window.secondDialogHost : null
    readonly property var dialog: host && host.item ? host.item.implementation : null
    property int __fileNumber: 0

    when: windowShown

    function initTestCase() {
        var settings = Qt.createQmlObject(
                    "import Qt.labs.settings 1.0; Settings { property bool showFirstTimeIntro: false }", test)
        settings.showFirstTimeIntro = false
        settings.destroy()
        wait(0)
        var component = Qt.createComponent("qrc:///qml/MainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window)
        window.show()
    }

    function cleanupTestCase() {
        window.destroy()
        window = null
    }

    function init() {
        verify(fixture.reopen(), "the fixture project opens")
        CentralManager.currentFile = fixture.projectPath
        DialogStandIns.clear()
        desktop.clear()
    }

    // Shows the dialog whose flag the function sets, and waits until it is on screen.
    function showDialog(raise) {
        raise()
        tryVerify(function () { return dialog !== null && dialog !== undefined }, generousWait, "the dialog appears")
        tryCompare(host.item, "opacity", 1, generousWait)
        return dialog
    }

    function waitUntilClosed() {
        tryCompare(host, "item", null, generousWait)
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

    function type(field, text) {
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

    // The file dialog last opened, answered with one path or several.
    function chooseFiles(paths) {
        tryVerify(function () {
            var fileDialog = DialogStandIns.last("file")
            return fileDialog !== null && fileDialog.visible
        }, generousWait, "a file dialog opens")
        var fileDialog = DialogStandIns.last("file")
        var urls = (Array.isArray(paths) ? paths : [paths]).map(function (path) { return "file://" + path })
        fileDialog.acceptWith(urls.length === 1 ? urls[0] : urls)
        return fileDialog
    }

    // A path in the fixture's folder where no file is yet.
    function newPath(stem, suffix) {
        __fileNumber += 1
        return fixture.folder + "/" + stem + "-" + name + "-" + __fileNumber + suffix
    }

    function writeFile(stem, suffix, text) {
        var path = newPath(stem, suffix)
        verify(fixture.writeTextFile(path, text), "the test file is written")
        return path
    }

    function sourceCount() {
        return bzxFile.sources().length
    }

    // The message the main window's alert shows last, or null.
    function lastAlert() {
        return DialogStandIns.last("message")
    }
}
