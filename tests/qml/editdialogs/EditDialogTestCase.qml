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
    property var __creation: null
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
        // A creation the test held finishes before the dialog goes, also when the test
        // failed before it took the dialog.
        incubation.release()
        if (__creation && __creation.object && __creation.object !== base)
            __creation.object.destroy()
        __creation = null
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

    // Creates the dialog document in the background, as the window's first host does, with
    // every step of the creation held until the test runs it (incubation.step()): the
    // incubator of the dialog base, whose object is the base once its status is Ready.
    function createInTheBackground(document, properties) {
        // Keys typed between the steps go to the window with the keyboard.
        dialogWindow.requestActivate()
        // (Its focus item is set once it has: "active" holds already while the test's own
        // window has it.)
        tryVerify(function () { return dialogWindow.activeFocusItem !== null }, generousWait, "the dialogs' window has the keyboard")
        verify(incubation.hold(test))
        var creation = baseComponent.incubateObject(dialogWindow.contentItem, {
            document: "qrc:///qml/dialogs/" + document,
            documentProperties: properties || {}
        }, Qt.Asynchronous)
        verify(creation)
        __creation = creation
        verify(creation.status !== Component.Ready, "the creation waits for the test's steps")
        return creation
    }

    // Runs the held creation to its end; the dialog base it made is the test's from then on.
    function finishInTheBackground(creation) {
        while (incubation.step() > 0) {}
        incubation.release()
        compare(creation.status, Component.Ready)
        base = creation.object
        base.closed.connect(function () { test.closed = true })
        tryVerify(function () { return base.implementation !== null }, generousWait, "the dialog document is loaded")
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
