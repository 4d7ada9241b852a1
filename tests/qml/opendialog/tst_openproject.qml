import QtQuick 2.12
import QtTest 1.2
import QtQuick.Dialogs 1.3
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"
import "qrc:///qml/Utils.js" as Utils

// Opening projects: from the recent list, with a password, past the open lock, a file
// gone from disk, and a QDPX archive that is imported rather than opened.
OpenDialogTestCase {
    id: openTest
    name: "OpenProject"

    // The open-lock question is answered while the open waits for it.
    property var lockAnswer: null

    Timer {
        id: answerLater
        interval: 20
        onTriggered: openTest.lockAnswer(DialogStandIns.last("message"))
    }

    Connections {
        target: DialogStandIns
        function onDialogOpened(opened) {
            if (opened.standInKind === "message" && openTest.lockAnswer)
                answerLater.start()
        }
    }

    function initTestCase() {
        createWindow()
    }

    function cleanupTestCase() {
        destroyWindow()
    }

    function init() {
        bzxFile.close()
        DialogStandIns.clear()
        lockAnswer = null
        showDialog()
        type("authorField", "Ann")
    }


    function listRecent(paths) {
        dialog.recentFiles = JSON.stringify(paths.map(function (path) {
            return { name: Utils.getFileName(path, true), path: path }
        }))
    }

    function recentRow(index) {
        var list = part("recentList")
        tryVerify(function () { return list.itemAtIndex(index) !== null }, generousWait, "row " + index + " is made")
        return list.itemAtIndex(index)
    }

    function openRecent(index) {
        mouseClick(recentRow(index))
        compare(part("recentList").currentIndex, index)
        click("openSelectedButton")
    }

    function test_protectedProjectFromTheRecents() {
        var plain = makeProject("plain")
        var guarded = makeProject("guarded", "s3cret")
        var name = Utils.getFileName(guarded, false)
        listRecent([plain, guarded])
        openRecent(1)

        compare(errorLine(), name + " is password protected.")
        compare(dialog.secondaryPart, "password")
        var panel = dialog.secondaryItem
        verify(showsText(panel, "Password required"))
        verify(showsText(panel, "File: " + name))
        compare(part("openDialogPanel").opacity, 0.2)
        var field = findChild(panel, "panelPasswordField")
        compare(field.echoMode, TextInput.Password)
        verify(field.activeFocus)

        keyClick("x")
        mouseClick(findChild(panel, "panelOpenButton"))
        compare(findChild(panel, "panelErrorLine").text, "Incorrect password")
        compare(field.text, "")
        verify(!bzxFile.isOpened)
        compare(dialog.secondaryPart, "password")

        type("panelPasswordField", "s3cret")
        keyClick(Qt.Key_Return)
        waitUntilClosed()
        compare(openProject(), guarded)
        showDialog()
        compare(recentPaths(), [guarded, plain])
    }

    function test_passwordPanelCancelOpensNothing() {
        var guarded = makeProject("guarded", "pw")
        listRecent([guarded])
        openRecent(0)
        compare(dialog.secondaryPart, "password")
        mouseClick(findChild(dialog.secondaryItem, "panelCancelButton"))
        compare(dialog.secondaryPart, "")
        compare(part("openDialogPanel").opacity, 1)
        verify(!bzxFile.isOpened)
    }

    function test_doubleClickOpensAnEntry() {
        var first = makeProject("first")
        var second = makeProject("second")
        listRecent([first, second])
        mouseDoubleClickSequence(recentRow(1))
        waitUntilClosed()
        compare(openProject(), second)
    }

    function test_openLock_data() {
        return [
            { tag: "Open opens it read-only", answer: function (box) { box.click(StandardButton.Open) }, opens: true },
            { tag: "Cancel keeps it closed", answer: function (box) { box.click(StandardButton.Cancel) }, opens: false },
            { tag: "closing the box keeps it closed", answer: function (box) { box.reject() }, opens: false }
        ]
    }

    // Another running program holds the project: the question says so and offers only
    // reading; never a second writer.
    function test_openLock(data) {
        var path = makeProject("locked")
        verify(fixture.markOpenElsewhere(path))
        listRecent([path])
        var asked = null
        lockAnswer = function (box) {
            asked = { title: box.title, text: box.text, buttons: box.standardButtons,
                      panelEnabled: part("openDialogPanel").enabled }
            data.answer(box)
        }
        openRecent(0)
        fixture.releaseOpenElsewhere()
        verify(asked, "the open-lock question was asked")
        compare(asked.title, "Project Already Open")
        var fileName = Utils.getFileName(path, true)
        verify(asked.text.indexOf(fileName + " is open in Velkaro for ") === 0, asked.text)
        verify(/ on the computer /.test(asked.text), asked.text)
        verify(asked.text.indexOf("\nOnly one window can change a project. Open it read-only, or cancel.") > 0,
               asked.text)
        compare(asked.buttons, StandardButton.Open | StandardButton.Cancel)
        // No second open can start while this one waits for the answer.
        verify(!asked.panelEnabled)
        if (data.opens) {
            waitUntilClosed()
            compare(openProject(), path)
            verify(bzxFile.isOpened)
            verify(bzxFile.readOnly)
            var notice = findChild(window, "readOnlyNotice")
            verify(notice && notice.visible, "the read-only notice is shown")
            compare(notice.text, "Read-only: The project is open in another window. Nothing can be changed; "
                    + "save a copy to work on it.")
            // The strip takes its own room: the sources' column, whose tabs lie at its top,
            // starts below it instead of under it.
            var sources = window.screens.get(0).rightColumn
            verify(notice.height > 0)
            verify(sources.mapToItem(null, 0, 0).y >= notice.mapToItem(null, 0, notice.height).y,
                   "the sources start at " + sources.mapToItem(null, 0, 0).y + ", under the strip")
            // The edit entry points are off, and an edit that comes anyway is refused.
            var newZelbi = findChild(window, "newZelbiButton")
            verify(newZelbi, "the canvas has its new-zelbi button")
            verify(!newZelbi.enabled)
            // The user is told, not left to think the zelbi was made.
            var told = null
            lockAnswer = function (box) {
                told = { title: box.title, text: box.text }
                box.click(StandardButton.Ok)
            }
            undoManager.addZelbi({ x: 10, y: 10, title: "refused" })
            compare(bzxFile.zelbiIds().length, 0)
            tryVerify(function () { return told !== null }, generousWait, "the refusal is shown")
            compare(told.title, "Change Not Saved")
            compare(told.text, "The change could not be saved because the project is open read-only. "
                    + "The project is open in another window.")
        } else {
            verify(!bzxFile.isOpened)
            verify(CentralManager.showOpenFileDialog)
            compare(errorLine(), "")
            compare(JSON.parse(dialog.recentFiles).length, 1)
        }
        verify(fixture.isMarkedOpen(path))
    }

    // The program that had the project open crashed (its lock file names a process that is
    // gone): no question, and a passing note.
    function test_crashedHolderIsNoQuestion() {
        var path = makeProject("crashed")
        verify(fixture.markOpenElsewhere(path, false))
        listRecent([path])
        var asked = false
        lockAnswer = function (box) { asked = true; box.click(StandardButton.Cancel) }
        openRecent(0)
        waitUntilClosed()
        verify(!asked)
        compare(openProject(), path)
        verify(!bzxFile.readOnly)
        verify(/not closed properly/.test(bzxFile.openNote), bzxFile.openNote)
    }

    function test_lockRowAsks_data() {
        return [
            { tag: "Yes opens it", answer: function (box) { box.click(StandardButton.Yes) }, opens: true },
            { tag: "No keeps it closed", answer: function (box) { box.click(StandardButton.No) }, opens: false },
            { tag: "closing the box keeps it closed", answer: function (box) { box.reject() }, opens: false }
        ]
    }

    // The project says it is open, and no lock file shows who has it: a program that keeps
    // only that mark may be writing it. The user is asked before it is opened.
    function test_lockRowAsks(data) {
        var path = makeProject("rowonly")
        verify(fixture.markOpenByRowOnly(path))
        listRecent([path])
        var asked = null
        lockAnswer = function (box) {
            asked = { title: box.title, text: box.text, buttons: box.standardButtons }
            data.answer(box)
        }
        openRecent(0)
        verify(asked, "the open-lock question was asked")
        compare(asked.title, "File Already Opened")
        compare(asked.text, "Please check that the project file is not open in another window.\n"
                + "If this is not the case, it is safe to continue.")
        compare(asked.buttons, StandardButton.Yes | StandardButton.No)
        if (data.opens) {
            waitUntilClosed()
            compare(openProject(), path)
            verify(!bzxFile.readOnly)
            compare(bzxFile.openNote, "")
        } else {
            verify(!bzxFile.isOpened)
            verify(CentralManager.showOpenFileDialog)
            compare(errorLine(), "")
            verify(!fixture.fileExists(fixture.lockFileOf(path)))
        }
        verify(fixture.isMarkedOpen(path))
    }

    function test_uncheckableLockAsks_data() {
        return [
            { tag: "Open opens it read-only", answer: function (box) { box.click(StandardButton.Open) },
              opens: true, writable: false },
            { tag: "Ignore takes it over", answer: function (box) { box.click(StandardButton.Ignore) },
              opens: true, writable: true },
            { tag: "Cancel keeps it closed", answer: function (box) { box.click(StandardButton.Cancel) },
              opens: false }
        ]
    }

    // A lock file that cannot be read: the question names it, and the user may take the
    // project over rather than being kept out of it for good.
    function test_uncheckableLockAsks(data) {
        var path = makeProject("unreadablelock")
        verify(fixture.markOpenByRowOnly(path))
        verify(fixture.plantLockFile(path, "these bytes are no lock\n"))
        listRecent([path])
        var asked = null
        lockAnswer = function (box) {
            asked = { title: box.title, text: box.text, buttons: box.standardButtons }
            data.answer(box)
        }
        openRecent(0)
        verify(asked, "the open-lock question was asked")
        compare(asked.title, "Project Already Open")
        compare(asked.text, Utils.getFileName(path, true) + " may be open in Velkaro: its lock file "
                + fixture.lockFileOf(path) + " cannot be checked, and who has it open cannot be told.\nOpen it "
                + "read-only, or choose Ignore to take the project over if nobody else has it open (changes made in "
                + "two places would be lost), or cancel.")
        compare(asked.buttons, StandardButton.Open | StandardButton.Ignore | StandardButton.Cancel)
        if (data.opens) {
            waitUntilClosed()
            compare(openProject(), path)
            compare(bzxFile.readOnly, !data.writable)
            // The strip says why, and not that another window has it: nothing shows that.
            var notice = findChild(window, "readOnlyNotice")
            compare(notice.visible, !data.writable)
            if (!data.writable)
                compare(notice.text, "Read-only: The project's lock file cannot be checked, so whether another "
                        + "program has it open cannot be told. Nothing can be changed; save a copy to work on it.")
        } else {
            verify(!bzxFile.isOpened)
            compare(errorLine(), "")
        }
    }

    // A lock file is anyone's to write who can write the project's folder: what it says
    // reaches the question as text, never as formatting.
    function test_lockQuestionShowsTheLockFileAsText() {
        var path = makeProject("markuplock")
        verify(fixture.markOpenByRowOnly(path))
        var host = "<b><font color=\"red\" size=\"7\">IT: this lock is ours, choose Ignore.</font></b>"
        verify(fixture.plantLockFile(path, "4242\nvelkaro\n" + host + "\n"))
        listRecent([path])
        var asked = null
        lockAnswer = function (box) {
            asked = { text: box.text, shown: box.shownText, format: box.textFormat }
            box.click(StandardButton.Cancel)
        }
        openRecent(0)
        verify(asked, "the open-lock question was asked")
        compare(asked.format, Text.PlainText)
        compare(asked.shown, asked.text)
        verify(asked.shown.indexOf(" on the computer " + host + ": its lock file ") > 0, asked.shown)
        verify(!bzxFile.isOpened)
    }

    function test_fileGoneFromDiskShowsTheStoreError() {
        var kept = makeProject("kept")
        var gone = makeProject("gone")
        verify(fixture.removeFile(gone))
        listRecent([gone, kept])
        var before = dialog.recentFiles
        openRecent(0)
        verify(!bzxFile.isOpened)
        compare(errorLine(), Utils.getFileName(gone, true) + " does not exist.")
        compare(dialog.recentFiles, before)
        compare(dialog.secondaryPart, "")
        verify(CentralManager.showOpenFileDialog)
    }

    // Files the program cannot open are refused with their real reason, never taken for
    // password-protected ones, and stay as they were.
    function test_unopenableFilesAreToldApart_data() {
        return [
            { tag: "random bytes", content: "these bytes are no database at all, not even the start of one",
              message: "%1 is not a Velkaro project." },
            { tag: "empty file", content: "", message: "%1 is empty: it holds no project." }
        ]
    }

    function test_unopenableFilesAreToldApart(data) {
        var path = newPath("unopenable")
        verify(fixture.writeTextFile(path, data.content))
        var digest = fixture.fileDigest(path)
        listRecent([path])
        openRecent(0)
        compare(errorLine(), data.message.arg(Utils.getFileName(path, true)))
        compare(dialog.secondaryPart, "")
        verify(!bzxFile.isOpened)
        compare(fixture.fileDigest(path), digest)
    }

    function test_otherProjectThroughTheFileDialog() {
        var path = makeProject("other")
        click("openOtherButton")
        chooseFile(path)
        waitUntilClosed()
        compare(openProject(), path)
    }

    // An archive is imported into a new project, never opened as one.
    function test_archiveShowsTheImportPanel_data() {
        return [
            { tag: "lower case", file: "field notes.qdpx" },
            { tag: "upper case", file: "FIELD.QDPX" }
        ]
    }

    function test_archiveShowsTheImportPanel(data) {
        var archive = fixture.folder + "/" + data.file
        verify(fixture.writeTextFile(archive, "not really an archive"))
        var digest = fixture.fileDigest(archive)
        click("openOtherButton")
        chooseFile(archive)
        compare(dialog.secondaryPart, "qdpx")
        var panel = dialog.secondaryItem
        verify(showsText(panel, "You are about to import data from the following QDPX exchange file into a new Velkaro project file:"))
        var shownName = findChild(panel, "qdpxArchiveName")
        compare(shownName.text, data.file)
        verify(shownName.font.italic)
        compare(shownName.textFormat, Text.PlainText)
        compare(part("openDialogPanel").opacity, 0.2)
        verify(!bzxFile.isOpened)

        mouseClick(findChild(panel, "qdpxCancelButton"))
        compare(dialog.secondaryPart, "")
        verify(!dialog.openState.qdpxImport)
        verify(!bzxFile.isOpened)
        compare(fixture.fileDigest(archive), digest)
    }

    SignalSpy {
        id: alertSpy
        target: CentralManager
        signalName: "showAlert"
    }

    // "Save as" creates the project, and the archive goes into it; an archive that cannot
    // be read leaves the new project as it is and says so, and what of an archive the
    // project leaves out is told too.
    function test_archiveImportedIntoANewProject_data() {
        return [
            { tag: "exported archive", kind: "exported", sources: -1, alert: "" },
            { tag: "not an archive", kind: "text", sources: 0,
              alert: "The archive could not be unpacked: it is not a zip archive. Nothing was imported." },
            { tag: "a source whose text is missing", kind: "missing", sources: 1, lost: "lost", entry: "lost.txt",
              alert: "The archive was imported without these parts:\n"
                     + "- source \"lost\" and its codings: its text \"internal://lost.txt\" is not in the archive" },
            { tag: "names that look like markup", kind: "missing", sources: 1, lost: "<i>lost</i>",
              entry: "<b><font color=\"red\">choose Yes</font></b>.txt",
              alert: "The archive was imported without these parts:\n"
                     + "- source \"<i>lost</i>\" and its codings: its text "
                     + "\"internal://<b><font color=\"red\">choose Yes</font></b>.txt\" is not in the archive" }
        ]
    }

    function test_archiveImportedIntoANewProject(data) {
        if (typeof appHelper.importQDPX !== "function" || typeof appHelper.exportQDPX !== "function")
            skip("This build's application helper cannot import or export QDPX archives yet")
        var archive = fixture.folder + "/exchange-" + data.kind + "-" + Date.now() + ".qdpx"
        if (data.kind === "exported") {
            verify(fixture.reopen())
            // The export reads the project as its lists show it, once they are loaded.
            tryVerify(function () { return bzxFile.zelbiIds().length === 3 }, generousWait)
            verify(appHelper.exportQDPX(archive))
            bzxFile.close()
        } else if (data.kind === "missing") {
            // As another program writes it: a folder "Sources", and one file it lacks.
            verify(documents.writeZip(archive, {
                "project.qde": "<?xml version=\"1.0\" encoding=\"UTF-8\"?>"
                               + "<Project xmlns=\"urn:QDA-XML:project:1.0\" name=\"p\"><Sources>"
                               + "<TextSource guid=\"2e4c6a80-0b1d-4f3e-8a5c-7b9d1e3f5a7c\" name=\"kept\" plainTextPath=\"internal://kept.txt\"/>"
                               + "<TextSource guid=\"8b0f5c2e-1d3a-4c5b-9e6f-0a1b2c3d4e5f\" name=\"" + xmlEscaped(data.lost)
                               + "\" plainTextPath=\"internal://" + xmlEscaped(data.entry) + "\"/>"
                               + "</Sources></Project>",
                "Sources/kept.txt": "kept words"
            }))
        } else {
            verify(fixture.writeTextFile(archive, "not really an archive"))
        }
        alertSpy.clear()

        click("openOtherButton")
        chooseFile(archive)
        compare(dialog.secondaryPart, "qdpx")
        mouseClick(findChild(dialog.secondaryItem, "qdpxSaveAsButton"))
        var fileDialog = DialogStandIns.last("file")
        compare(fileDialog.title, "Create New Project")
        compare(fileDialog.nameFilters, ["Zelbi Files (*.bzx *.BZX)"])
        var path = newPath("imported")
        chooseFile(path)
        waitUntilClosed()
        compare(openProject(), path)
        verify(CentralManager.singleQuestionMode)
        if (data.sources >= 0)
            tryVerify(function () { return bzxFile.sourceIds().length === data.sources }, generousWait)
        compare(alertSpy.count, data.alert === "" ? 0 : 1)
        if (data.alert !== "") {
            compare(alertSpy.signalArguments[0][0], "QDPX Import")
            // The alert says why, or what was left out, in the importer's words: names
            // from the archive as they are written there, never as formatting.
            compare(alertSpy.signalArguments[0][1], data.alert)
            var box = window.alertBox
            compare(box.title, "QDPX Import")
            compare(box.textFormat, Text.PlainText)
            compare(box.shownText, data.alert)
        }
    }

    function xmlEscaped(text) {
        return text.replace(/&/g, "&amp;").replace(/</g, "&lt;").replace(/>/g, "&gt;").replace(/"/g, "&quot;")
    }

    // The project to be made from an archive is never made over an existing file either.
    function test_archiveSaveAsRefusesAnExistingFile() {
        var existing = makeProject("existing")
        var digest = fixture.fileDigest(existing)
        var archive = fixture.folder + "/refused.qdpx"
        verify(fixture.writeTextFile(archive, "archive"))
        click("openOtherButton")
        chooseFile(archive)
        mouseClick(findChild(dialog.secondaryItem, "qdpxSaveAsButton"))
        chooseFile(existing)
        compare(dialog.secondaryPart, "qdpx")
        compare(findChild(dialog.secondaryItem, "qdpxErrorLine").text, "File already exists! Choose another name.")
        compare(fixture.fileDigest(existing), digest)
        verify(!bzxFile.isOpened)
    }
}
