import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/bars"

// The status bar: passing messages, the name filter, the zoom and the coded share.
ActionBarTestCase {
    name: "StatusBar"

    function test_messages() {
        CentralManager.showStatusMessage("first", 0)
        compare(statusBar.temporaryMessage, "first")
        CentralManager.showStatusMessage("second", 0)
        CentralManager.dismissStatusMessage("first")
        compare(statusBar.temporaryMessage, "second", "a dismissal hides only its own message")
        CentralManager.dismissStatusMessage("second")
        compare(statusBar.temporaryMessage, "")

        CentralManager.showStatusMessage("passing", 100)
        compare(statusBar.temporaryMessage, "passing")
        tryCompare(statusBar, "temporaryMessage", "", generousWait)

        // A message without timeout stays until it is dismissed.
        CentralManager.showStatusMessage("staying", 0)
        wait(200)
        compare(statusBar.temporaryMessage, "staying")
        CentralManager.dismissStatusMessage("staying")
    }

    function test_hoverTextGoesWithItsButton_data() {
        return [
            { tag: "dialog button", url: "qrc:///qml/common/OrangeButton.qml" },
            { tag: "open dialog button", url: "qrc:///qml/dialogs/OpenFile/DialogButton.qml" },
            { tag: "action bar button", url: "qrc:///qml/bars/VelkaroToolButton.qml" },
            { tag: "source column button", url: "qrc:///qml/sources/IconButton.qml" }
        ]
    }

    // A button removed under the pointer (its dialog closed, say) must take its hover
    // text from the status bar with it; another button's text stays.
    function test_hoverTextGoesWithItsButton(data) {
        var component = Qt.createComponent(data.url)
        compare(component.status, Component.Ready, component.errorString())
        var props = { x: 20, y: 200, width: 120, height: 40, tooltip: "Hovered " + data.tag }
        var button = component.createObject(window.contentItem, props)
        var other = component.createObject(window.contentItem, { x: 20, y: 300, width: 120, height: 40,
                                                                   tooltip: "Other " + data.tag })
        verify(button && other)
        mouseMove(button, 10, 10)
        tryCompare(statusBar, "temporaryMessage", "Hovered " + data.tag, generousWait)
        button.destroy()
        tryCompare(statusBar, "temporaryMessage", "", generousWait)

        mouseMove(other, 10, 10)
        tryCompare(statusBar, "temporaryMessage", "Other " + data.tag, generousWait)
        var bystander = component.createObject(window.contentItem, { x: 200, y: 300, width: 60, height: 40 })
        bystander.destroy()
        wait(50)
        compare(statusBar.temporaryMessage, "Other " + data.tag, "a button the pointer is not over leaves the text")
        mouseMove(other, other.width + 60, 10)
        tryCompare(statusBar, "temporaryMessage", "", generousWait)
        other.destroy()
    }

    function test_zoomFollowsTheCircleCanvas_data() {
        return [
            { tag: "canvas", show: function () {}, visible: true },
            { tag: "tree", show: function () { CentralManager.showAsTreeView = true }, visible: false },
            { tag: "hierarchy", show: function () { CentralManager.showHierarchyViewForZelbi = 1 }, visible: false }
        ]
    }

    function test_zoomFollowsTheCircleCanvas(data) {
        data.show()
        compare(statusBar.zoomSlider.visible, data.visible)
        compare(statusBar.zoomSlider.minimumValue, 1.0)
        compare(statusBar.zoomSlider.maximumValue, 2.5)
        statusBar.zoomSlider.value = 2
        compare(CentralManager.canvasZoom, 2)
        statusBar.zoomSlider.value = 1
        compare(CentralManager.canvasZoom, 1)
        compare(statusBar.nameFilter.visible, data.tag !== "hierarchy")
    }

    function test_nameFilter() {
        statusBar.nameFilter.text = "tr"
        tryVerify(function () { return shownZelbis() === "Trust" }, generousWait, "only names starting so show")
        statusBar.nameFilter.text = ""
        tryVerify(function () { return shownZelbis() === "Doubt,Hope,Trust" }, generousWait, "every zelbi shows again")
    }

    function test_codedShare() {
        CentralManager.currentSourceId = 1
        verify(/^Source Coded: \d+% \(\d+% total\)$/.test(statusBar.figures), statusBar.figures)
        tryVerify(function () { return Number(/Source Coded: (\d+)%/.exec(statusBar.figures)[1]) > 0 }, generousWait,
                  "the first source has coded text: " + statusBar.figures)
        CentralManager.currentSourceId = -1
        tryVerify(function () { return statusBar.figures.indexOf("Source Coded: 0%") === 0 }, generousWait)
    }

    Component { id: standAloneBar; StatusBar { height: 34 } }

    // However narrow the canvas column, the name filter never runs into the zoom and the
    // figures: it gives up its button, then its field.
    function test_sidesNeverOverlap_data() {
        return [
            { tag: "wide", width: 900, field: true, button: true },
            { tag: "memo column open", width: 550, field: true, button: false },
            { tag: "narrow", width: 380, field: false, button: false }
        ]
    }

    function test_sidesNeverOverlap(data) {
        CentralManager.currentSourceId = 1
        // On the main window, so that what is shown is visible.
        var bar = createTemporaryObject(standAloneBar, window.contentItem, { width: data.width, z: 100 })
        verify(bar)
        tryVerify(function () { return bar.figures !== "" && bar.zoomSlider.width > 0 }, generousWait)
        compare(bar.nameFilter.visible, data.field)
        compare(bar.nameFilterButton.visible, data.button)
        // The row of the zoom and the figures.
        var rightEdge = bar.zoomSlider.parent.mapToItem(bar, 0, 0).x
        var leftItems = [bar.nameFilter, bar.nameFilterButton].filter(function (item) { return item.visible })
        for (var i = 0; i < leftItems.length; ++i) {
            var right = leftItems[i].mapToItem(bar, leftItems[i].width, 0).x
            verify(right < rightEdge, "ends at " + right + ", the right side starts at " + rightEdge)
        }
    }
}
