import QtQuick 2.12
import QtTest 1.2
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"

// What the action bar's tests share: the real main window with the bar and the status
// bar it loads, every screen and dialog flag reset before each test, a current source.
TestCase {
    id: test

    property var window: null
    readonly property var bar: window && window.actionBarLoader ? window.actionBarLoader.item : null
    readonly property var statusBar: window && window.statusBarLoader ? window.statusBarLoader.item : null

    when: windowShown

    function initTestCase() {
        var component = Qt.createComponent("qrc:///qml/MainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window)
        window.showFirstTimeIntro = false
        window.show()
        tryVerify(function () { return bar !== null && statusBar !== null }, generousWait, "the bars are loaded")
    }

    function cleanupTestCase() {
        resetFlags()
        window.destroy()
        window = null
    }

    function resetFlags() {
        CentralManager.showOpenFileDialog = false
        CentralManager.showIntroSlider = false
        CentralManager.showGroupEditor = false
        CentralManager.showGeneralPreferencesDialog = false
        CentralManager.showMergeProjectsDialog = false
        CentralManager.showAboutDialog = false
        CentralManager.showZelbiShortcutKeyEditorDialog = false
        CentralManager.showExportQDADialog = false
        CentralManager.showExportDOCXDialog = 0
        CentralManager.reportOutputFolder = ""
        CentralManager.wordCloudOutputFolder = ""
        CentralManager.twoPaneQuery = false
        CentralManager.showQueryPanelInQueryScreen = true
        CentralManager.showAsTreeView = false
        CentralManager.switchToDefaultView()
    }

    function init() {
        resetFlags()
        tryCompare(CentralManager, "overlayCount", 0, generousWait)
        DialogStandIns.clear()
        prepare()
        CentralManager.currentSourceId = 1
    }

    // What a test file needs before each of its tests, after the flags are reset.
    function prepare() {
    }

    function button(name) {
        var rows = [bar.buttons, bar.rightButtons]
        for (var r = 0; r < rows.length; ++r) {
            for (var i = 0; i < rows[r].children.length; ++i) {
                if (rows[r].children[i].objectName === name)
                    return rows[r].children[i]
            }
        }
        fail("no button " + name)
        return null
    }

    function visibleButtons() {
        var names = []
        var rows = [bar.buttons, bar.rightButtons]
        for (var r = 0; r < rows.length; ++r) {
            for (var i = 0; i < rows[r].children.length; ++i) {
                if (rows[r].children[i].visible)
                    names.push(rows[r].children[i].objectName)
            }
        }
        return names
    }

    function entry(menu, text) {
        var item = bar.menuEntry(menu, text)
        verify(item !== null, "menu entry " + text)
        return item
    }

    function lastAlert() {
        var alert = DialogStandIns.last("message")
        verify(alert !== null, "an alert is shown")
        return alert
    }

    // The titles of the zelbis the canvas shows, sorted and joined.
    function shownZelbis() {
        var shown = []
        var ids = bzxFile.zelbiIds()
        for (var i = 0; i < ids.length; ++i) {
            var zelbi = bzxFile.zelbi(Number(ids[i]))
            if (zelbi.visible)
                shown.push(zelbi.title)
        }
        return shown.sort().join()
    }
}
