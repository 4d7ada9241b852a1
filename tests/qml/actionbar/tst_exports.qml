import QtQuick 2.12
import QtTest 1.2
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"

// The file dialogs behind the menus: copies of the project, spreadsheets and Word
// documents, and how their failures reach the user.
ActionBarTestCase {
    name: "ActionBarExports"

    function prepare() {
        verify(fixture.reopen())
    }

    function fileUrl(path) {
        return "file://" + path
    }

    function test_csvExportNeedsAWritableFolder_data() {
        return [
            { tag: "missing folder", path: function () { return fixture.folder + "/no such folder" } },
            { tag: "a file", path: function () {
                var path = fixture.folder + "/plain file"
                verify(fixture.writeTextFile(path, "text"))
                return path
            } }
        ]
    }

    function test_csvExportNeedsAWritableFolder(data) {
        var path = data.path()
        var digest = fixture.fileExists(path) ? fixture.fileDigest(path) : ""
        entry(bar.exportMenu, "Export Spreadsheet (CSV)").trigger()
        var dialog = DialogStandIns.last("file")
        compare(dialog.title, "Select CSV export folder.")
        verify(dialog.selectFolder)
        dialog.acceptWith(fileUrl(path))
        var alert = lastAlert()
        compare(alert.title, "Export Error")
        compare(alert.text, "The selected CSV export output directory is not writable.\n\nDirectory: " + path)
        if (digest === "")
            verify(!fixture.fileExists(path), "nothing is written")
        else
            compare(fixture.fileDigest(path), digest)
    }

    function test_csvExportIntoAFolder() {
        verify(bar.csvDialog.exportTo(fixture.folder))
        compare(DialogStandIns.last("message"), null)
    }

    function test_saveCopies_data() {
        return [
            { tag: "structure only", entry: "Export Project (Structure Only)", menu: "exportMenu" },
            { tag: "sources only", entry: "Export Project (Sources Only)", menu: "exportMenu" },
            { tag: "save as", entry: "Save As...", menu: "projectMenu" }
        ]
    }

    function test_saveCopies(data) {
        var path = fixture.folder + "/copy " + data.tag + ".bzx"
        fixture.removeFile(path)
        var opened = bzxFile.fileName
        entry(bar[data.menu], data.entry).trigger()
        var dialog = DialogStandIns.last("file")
        compare(dialog.title, "Save as...")
        compare(dialog.nameFilters, ["BZX Files (*.BZX *.bzx)"])
        verify(!dialog.selectExisting)
        dialog.acceptWith(fileUrl(path))
        verify(fixture.fileExists(path))
        compare(DialogStandIns.last("message"), null)
        // Only saving as opens the copy.
        compare(bzxFile.fileName === opened, data.tag !== "save as")
    }

    function test_failedCopiesAreReported_data() {
        return [
            { tag: "save as", mode: 1, title: "Save Error", text: "An error occurred while making file copy." },
            { tag: "structure only", mode: 2, title: "Export Error", text: "An error occurred while exporting BZX structure." },
            { tag: "sources only", mode: 3, title: "Export Error", text: "An error occurred while exporting BZX file with sources." }
        ]
    }

    // The alert says what failed and the store's reason for it, never an empty one.
    function test_failedCopiesAreReported(data) {
        var opened = bzxFile.fileName
        bar.saveCopyDialog.openFor(data.mode)
        DialogStandIns.last("file").acceptWith(fileUrl(fixture.folder + "/no such folder/copy.bzx"))
        var alert = lastAlert()
        compare(alert.title, data.title)
        compare(alert.text.indexOf(data.text + "\n"), 0, alert.text)
        verify(alert.text.substring(data.text.length + 1).trim() !== "", alert.text)
        compare(statusBar.temporaryMessage, data.text)
        compare(bzxFile.fileName, opened)
    }

    // Saving as never replaces a file, and says so: a name that exists is refused with a
    // message saying a file of that name exists.
    function test_saveAsOntoAnExistingFileIsRefused() {
        var path = fixture.folder + "/standing.bzx"
        verify(fixture.writeTextFile(path, "the user's own file"))
        var digest = fixture.fileDigest(path)
        var opened = bzxFile.fileName
        bar.saveCopyDialog.openFor(bar.saveCopyDialog.saveAs)
        DialogStandIns.last("file").acceptWith(fileUrl(path))
        var alert = lastAlert()
        compare(alert.title, "Save Error")
        compare(alert.text, "An error occurred while making file copy.\nA file named \"standing.bzx\" already exists, "
                + "and saving as never replaces a file. Choose another name.")
        compare(fixture.fileDigest(path), digest)
        compare(bzxFile.fileName, opened)
    }

    function wordDialog(mode) {
        CentralManager.showExportDOCXDialog = mode
        tryVerify(function () { return DialogStandIns.last("file") !== null }, generousWait, "the Word dialog opens")
        var dialog = DialogStandIns.last("file")
        compare(dialog.title, "Export to Word (*.docx)")
        return dialog
    }

    function test_wordExport() {
        if (typeof appHelper.exportDocx !== "function")
            skip("this build has no Word export")
        var path = fixture.folder + "/sources.docx"
        fixture.removeFile(path)
        var dialog = wordDialog(1)
        compare(dialog.nameFilters, ["Word Files (*.docx *.DOCX)"])
        verify(!dialog.selectFolder)
        dialog.acceptWith(fileUrl(path))
        compare(CentralManager.showExportDOCXDialog, 0)
        verify(fixture.fileExists(path))
        compare(DialogStandIns.last("message"), null)
    }

    function test_failedWordExportIsReported() {
        var dialog = wordDialog(1)
        dialog.acceptWith(fileUrl(fixture.folder + "/no such folder/sources.docx"))
        compare(CentralManager.showExportDOCXDialog, 0)
        var alert = lastAlert()
        compare(alert.title, "Export Error")
        compare(alert.text, "Failed to export to Word document!")
        compare(statusBar.temporaryMessage, "Failed to export to Word document!")
    }

    function test_wordExportPerSourceChoosesAFolder() {
        var dialog = wordDialog(2)
        verify(dialog.selectFolder)
        compare(dialog.nameFilters, ["*"])
        dialog.reject()
        compare(CentralManager.showExportDOCXDialog, 0)
        tryCompare(window.wordExportLoader, "item", null, generousWait)
    }
}
