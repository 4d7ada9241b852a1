import QtQuick 2.12
import QtTest 1.2
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"

// Creating a project: its type, its password, and never over an existing file.
OpenDialogTestCase {
    name: "NewProject"

    function initTestCase() {
        createWindow()
    }

    function cleanupTestCase() {
        destroyWindow()
    }

    function init() {
        bzxFile.close()
        DialogStandIns.clear()
        showDialog()
        dialog.recentFiles = ""
        type("authorField", "Ann")
        click("newProjectButton")
        compare(part("openDialogTitle").text, "New Project")
    }


    // Flips a switch by a click on its label.
    function flip(name) {
        var control = part(name)
        var before = control.checked
        // Two clicks on one spot within the double-click interval would be one double click.
        wait(Qt.styleHints.mouseDoubleClickInterval + 100)
        mouseClick(control, control.width - Units.dp(5), control.height / 2)
        compare(control.checked, !before)
    }

    function test_freeFlowProjectNamedInTheTitle() {
        var path = fixture.folder + "/x.bzx"
        verify(!fixture.fileExists(path))
        click("newProjectButton")
        var fileDialog = DialogStandIns.last("file")
        compare(fileDialog.title, "Create New Project")
        compare(fileDialog.nameFilters, ["Zelbi Files (*.bzx *.BZX)"])
        chooseFile(path)
        waitUntilClosed()

        verify(bzxFile.isOpened)
        verify(CentralManager.singleQuestionMode)
        compare(CentralManager.currentFile, path)
        compare(window.title, "Velkaro 2.1 - x.bzx")
        showDialog()
        compare(JSON.parse(dialog.recentFiles)[0], { name: "x.bzx", path: path })
        verify(projectMerger.tryProjectPassword("x", path, ""))
    }

    function test_projectType_data() {
        return [
            { tag: "free flow", structured: false },
            { tag: "structured questions", structured: true }
        ]
    }

    function test_projectType(data) {
        if (data.structured)
            flip("structuredQuestionsSwitch")
        click("newProjectButton")
        var path = newPath("type")
        chooseFile(path)
        waitUntilClosed()
        verify(bzxFile.isOpened)
        compare(CentralManager.singleQuestionMode, !data.structured)
        compare(openProject(), path)
    }

    // The name typed without its extension gets it.
    function test_extensionIsAdded() {
        var path = newPath("bare")
        click("newProjectButton")
        chooseFile(path.replace(/\.bzx$/, ""))
        waitUntilClosed()
        compare(openProject(), path)
        verify(fixture.fileExists(path))
    }

    function test_differingPasswordsAreRefused() {
        flip("passwordProtectedSwitch")
        compare(part("passwordField").echoMode, TextInput.Password)
        compare(part("passwordRepeatField").echoMode, TextInput.Password)
        type("passwordField", "abc")
        type("passwordRepeatField", "abd")
        var match = part("passwordMatchLine")
        compare(match.text, "Passwords do not match.")
        verify(Qt.colorEqual(match.color, "red"))

        click("newProjectButton")
        compare(errorLine(), "Please repeat password exactly!")
        compare(DialogStandIns.last("file"), null)

        type("passwordRepeatField", "abc")
        compare(match.text, "Passwords match.")
    }

    function test_protectedProjectGetsItsPassword() {
        flip("passwordProtectedSwitch")
        type("passwordField", "s3cret")
        type("passwordRepeatField", "s3cret")
        click("newProjectButton")
        var path = newPath("guarded")
        var fields = [part("passwordField"), part("passwordRepeatField")]
        chooseFile(path)
        // The typed passwords go with the dialog.
        compare(fields[0].text, "")
        compare(fields[1].text, "")
        waitUntilClosed()
        verify(bzxFile.isOpened)
        bzxFile.close()
        verify(!projectMerger.tryProjectPassword("guarded", path, ""))
        verify(projectMerger.tryProjectPassword("guarded", path, "s3cret"))
    }

    // Switched off, the hidden fields protect nothing, even when they differ.
    function test_switchedOffMeansNoPassword() {
        flip("passwordProtectedSwitch")
        type("passwordField", "abc")
        type("passwordRepeatField", "xyz")
        flip("passwordProtectedSwitch")
        verify(!showsText(dialog, "Passwords do not match."))

        click("newProjectButton")
        var path = newPath("open")
        chooseFile(path)
        waitUntilClosed()
        verify(bzxFile.isOpened)
        bzxFile.close()
        verify(projectMerger.tryProjectPassword("open", path, ""))
    }

    function test_blankPasswordIsRefused_data() {
        return [
            { tag: "empty", password: "" },
            { tag: "blanks", password: "   " }
        ]
    }

    function test_blankPasswordIsRefused(data) {
        flip("passwordProtectedSwitch")
        type("passwordField", data.password)
        type("passwordRepeatField", data.password)
        click("newProjectButton")
        compare(errorLine(), "A password is required!")
        compare(DialogStandIns.last("file"), null)
    }

    // An existing file is never replaced, whether or not it has a password or a project
    // is open, and whether or not the chosen name has its extension.
    function test_existingFileIsRefused_data() {
        return [
            { tag: "plain", password: "", openFirst: false, bare: false },
            { tag: "protected", password: "pw", openFirst: false, bare: false },
            { tag: "protected, another project open", password: "pw", openFirst: true, bare: false },
            { tag: "chosen without extension", password: "", openFirst: false, bare: true }
        ]
    }

    function test_existingFileIsRefused(data) {
        var path = makeProject("existing", data.password)
        var digest = fixture.fileDigest(path)
        verify(digest !== "")
        if (data.openFirst)
            verify(fixture.reopen())
        var openBefore = bzxFile.isOpened ? bzxFile.fileName : ""

        click("newProjectButton")
        chooseFile(data.bare ? path.replace(/\.bzx$/, "") : path)
        compare(errorLine(), "File already exists! Choose another name.")
        compare(fixture.fileDigest(path), digest)
        compare(dialog.secondaryPart, "")
        verify(CentralManager.showOpenFileDialog)
        compare(bzxFile.isOpened ? bzxFile.fileName : "", openBefore)
    }
}
