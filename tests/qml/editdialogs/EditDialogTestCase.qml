import QtQuick 2.12
import QtQuick.Window 2.12
import QtTest 1.2
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"
import "qrc:///qml/common"

// What the editing dialogs' tests share: a fresh copy of the fixture project per test,
// one dialog document of the real bundle shown in the dialog base the host would give
// it, and ways to reach its parts as a user would.
TestCase {
    id: test

    when: windowShown

    property var base: null
    readonly property var dialog: base ? base.implementation : null
    property bool closed: false
    // The window the dialogs are shown in, for what a test puts behind them.
    readonly property alias shownWindow: dialogWindow

    Component {
        id: baseComponent
        DialogBase {}
    }

    // A test case is never shown itself: the dialogs get a window of their own.
    Window {
        id: dialogWindow
        width: 1280
        height: 800
        visible: true
    }

    function init() {
        CentralManager.showOpenFileDialog = false
        verify(fixture.reopen())
        // The project's models fill after the open.
        tryVerify(function () { return bzxFile.zelbi(1).zelbiId === 1 && bzxFile.answer(1).answerId === 1 }, generousWait, "the fixture project is loaded")
        DialogStandIns.clear()
        closed = false
        prepareProject()
    }

    // What a test file adds to the fresh fixture project before each test.
    function prepareProject() {
    }

    // What a test file resets after each test, beside the dialog.
    function resetState() {
    }

    function cleanup() {
        resetState()
        if (base)
            base.destroy()
        base = null
        wait(0)
    }

    // Shows the dialog document below qml/dialogs/ and waits until it is fully shown.
    function showDialog(document, properties) {
        dialogWindow.requestActivate()
        base = createTemporaryObject(baseComponent, dialogWindow.contentItem, {
            document: "qrc:///qml/dialogs/" + document,
            documentProperties: properties || {}
        })
        verify(base)
        base.closed.connect(function () { test.closed = true })
        tryVerify(function () { return base.implementation !== null }, generousWait, document + " is loaded")
        tryCompare(base, "opacity", 1, generousWait)
        return base.implementation
    }

    function part(name) {
        var item = findChild(dialog, name)
        verify(item, "the dialog has its " + name)
        return item
    }

    function click(name) {
        var item = part(name)
        verify(item.visible && item.enabled, name + " can be clicked (visible " + item.visible + ", enabled " + item.enabled + ")")
        mouseClick(item)
    }

    function waitClosed() {
        tryVerify(function () { return test.closed }, generousWait, "the dialog closes")
    }
}
