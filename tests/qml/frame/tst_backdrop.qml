import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

// The program's own window with a dialog shown: the dialog's backdrop is the topmost item
// over the whole window, the action bar and the status bar as much as the canvas, also
// on the query screen.
TestCase {
    id: test
    name: "Backdrop"
    when: windowShown

    property var window: null

    function initTestCase() {
        CentralManager.showOpenFileDialog = false
        var component = Qt.createComponent("qrc:///qml/MainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null, { showFirstTimeIntro: false })
        verify(window)
        window.show()
        tryVerify(function () { return window.actionBarLoader.item !== null && window.statusBarLoader.item !== null }, generousWait)
        tryCompare(window.contentItem, "width", window.width, generousWait)
    }

    function cleanupTestCase() {
        CentralManager.showAboutDialog = false
        CentralManager.showQueryScreen = false
        window.destroy()
    }

    function centreOf(item) {
        return item.mapToItem(window.contentItem, item.width / 2, item.height / 2)
    }

    // What a click at the item's centre meets first.
    function topmostOver(item) {
        var p = centreOf(item)
        return window.contentItem.childAt(p.x, p.y)
    }

    function test_backdropIsOverEverything_data() {
        return [{ tag: "main screen", query: false }, { tag: "query screen", query: true }]
    }

    function test_backdropIsOverEverything(data) {
        CentralManager.showQueryScreen = data.query
        var parts = [window.actionBarLoader, window.screens]
        if (!data.query)
            parts.push(window.statusBarLoader)
        CentralManager.showAboutDialog = true
        tryVerify(function () { return window.secondDialogHost.item !== null }, generousWait)
        var base = window.secondDialogHost.item
        tryCompare(base, "opacity", 1, generousWait)
        compare(base.width, window.width)
        compare(base.height, window.height)
        for (var j = 0; j < parts.length; ++j)
            compare(topmostOver(parts[j]), window.secondDialogHost, "part " + j)
        CentralManager.showAboutDialog = false
        tryCompare(window.secondDialogHost, "item", null, generousWait)
        CentralManager.showQueryScreen = false
    }
}
