import QtQuick 2.12
import QtTest 1.2
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"

// The program's start: the splash, then the main window with the open dialog in front.
OpenDialogTestCase {
    name: "Welcome"

    property var root: null

    function initTestCase() {
        bzxFile.close()
        writeUserSettings({ recentFiles: "", lastAuthor: "" })
        CentralManager.showOpenFileDialog = true
        var component = Qt.createComponent("qrc:///qml/main.qml")
        compare(component.status, Component.Ready, component.errorString())
        root = component.createObject(null)
        verify(root)
        tryVerify(function () { return root.mainWindow.visible }, generousWait, "the main window follows the splash")
        window = root.mainWindow
        tryVerify(function () { return dialog !== null && dialog !== undefined }, generousWait, "the open dialog is shown")
        tryCompare(host.item, "opacity", 1, generousWait)
    }

    function cleanupTestCase() {
        CentralManager.showOpenFileDialog = false
        root.mainWindow.destroy()
        root.splash.destroy()
        root.destroy()
    }

    // The cases follow each other on the one dialog of the start.
    function cleanup() {
    }

    function test_welcomePanelAfterSplash() {
        verify(!root.splash.visible)
        verify(showsText(dialog, "Welcome to Velkaro"))
        verify(showsText(dialog, "Recent Projects:"))
        verify(showsText(dialog, "No Recent Files"))
        verify(showsText(dialog, "Author:"))
        verify(showsText(dialog, "Open Other..."))
        verify(showsText(dialog, "New Project"))
        verify(showsText(dialog, "Help"))
        // Without an open project the dialog cannot be dismissed.
        verify(!showsText(dialog, "Cancel"))
        verify(!part("openSelectedButton").enabled)
        verify(part("authorField").activeFocus)

        var panel = part("openDialogPanel")
        fuzzyCompare(panel.width, window.width * 0.65, 1)
        fuzzyCompare(panel.height, window.height * 0.7, 1)
        fuzzyCompare(panel.x + panel.width / 2, window.width / 2, 1)
    }

    // A blank author is no author: nothing opens, in either mode.
    function test_blankAuthorOpensNoFileDialog() {
        DialogStandIns.clear()
        type("authorField", "   ")
        click("openOtherButton")
        compare(errorLine(), "Author's name is required!")
        compare(DialogStandIns.last("file"), null)

        click("newProjectButton")
        compare(part("openDialogTitle").text, "New Project")
        compare(part("openOtherButton").text, "Open Existing")
        click("newProjectButton")
        compare(errorLine(), "Author's name is required!")
        compare(DialogStandIns.last("file"), null)
        compare(dialog.openState.showFileDialog, 0)
        verify(!bzxFile.isOpened)

        click("openOtherButton")
        compare(part("openDialogTitle").text, "Welcome to Velkaro")
        compare(errorLine(), "")
    }

    function test_authorBecomesTheCurrentAuthorTrimmed() {
        type("authorField", " Ann ")
        compare(CentralManager.currentAuthor, "Ann")
        click("openOtherButton")
        compare(errorLine(), "")
        var fileDialog = DialogStandIns.last("file")
        verify(fileDialog)
        compare(fileDialog.title, "Open Existing Project")
        compare(fileDialog.nameFilters, ["Zelbi Files (*.bzx *.BZX)", "QDPX archives (*.QDPX *qdpx)"])
        fileDialog.reject()
        compare(dialog.openState.showFileDialog, 0)
        verify(!bzxFile.isOpened)
    }
}
