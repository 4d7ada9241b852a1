import QtQuick 2.12
import QtTest 1.2
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"

// The QDPX export dialog through its states, into a writable and a missing folder, and
// the about box with its notices and website.
ImportDialogTestCase {
    name: "ExportAndAbout"

    function cleanup() {
        CentralManager.showExportQDADialog = false
        CentralManager.showAboutDialog = false
        waitUntilClosed()
    }

    function exportTo(path) {
        showDialog(function () { CentralManager.showExportQDADialog = true })
        compare(dialog.status, 0)
        click("saveQDPXButton")
        var fileDialog = chooseFiles(path)
        compare(fileDialog.title, "Save Project as QDPX archive")
        compare(fileDialog.nameFilters, ["QDPX archives (*.QDPX *qdpx)"])
        tryCompare(dialog, "status", 2, generousWait)
        verify(part("okButton").visible)
        verify(!part("saveQDPXButton").visible)
        return part("exportStatus").text
    }

    function test_exportWritesTheArchive() {
        var path = newPath("exchange", ".qdpx")
        var statusMessage = null
        var connection = function (message, timeout) { statusMessage = [message, timeout] }
        CentralManager.showStatusMessage.connect(connection)
        var shown = exportTo(path)
        CentralManager.showStatusMessage.disconnect(connection)
        compare(shown, "Exported successfully as " + path)
        verify(fixture.fileExists(path))
        compare(statusMessage, [shown, 5000])
        click("okButton")
        waitUntilClosed()
    }

    function test_exportIntoAMissingFolderFails() {
        var path = fixture.folder + "/no-such-folder/exchange.qdpx"
        compare(exportTo(path), "An error occurred while exporting QDPX structure.")
        verify(!fixture.fileExists(path))
    }

    function test_cancelledFileDialogClosesTheExport() {
        showDialog(function () { CentralManager.showExportQDADialog = true })
        click("saveQDPXButton")
        tryVerify(function () { return DialogStandIns.last("file") !== null }, generousWait)
        DialogStandIns.last("file").reject()
        waitUntilClosed()
        compare(CentralManager.showExportQDADialog, false)
    }

    function test_aboutShowsTheNotices() {
        showDialog(function () { CentralManager.showAboutDialog = true })
        var text = part("aboutText")
        var notices = appHelper.aboutDialogContent()
        verify(notices.length > 0, "the notices are in the resources")
        compare(text.text, notices)
        compare(text.readOnly, true)
        compare(text.font.family, "Lato")
        click("okButton")
        waitUntilClosed()
        compare(CentralManager.showAboutDialog, false)
        compare(desktop.openedUrls.length, 0)
    }

    function test_aboutGoesToTheWebsite() {
        showDialog(function () { CentralManager.showAboutDialog = true })
        click("websiteButton")
        waitUntilClosed()
        compare(desktop.openedUrls.length, 1)
    }
}
