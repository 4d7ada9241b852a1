import QtQuick 2.12
import QtTest 1.2
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"
import "qrc:///qml/Utils.js" as Utils
import "../support/Contrast.js" as Contrast

// Merging real projects written here: the refusals, protected projects asking for their
// password in the middle of a sequence, and the merged result written, refused over an
// existing file, and opened with or without its password.
ImportDialogTestCase {
    name: "MergeProjects"

    function cleanup() {
        if (dialog)
            dialog.cancel()
        CentralManager.showMergeProjectsDialog = false
        waitUntilClosed()
        projectMerger.clearMerger()
    }

    // A closed project of the fixture's type (structured) unless free-flow is asked for.
    function makeProject(stem, password, freeFlow) {
        var path = newPath(stem, ".bzx")
        verify(CentralManager.openNewFile(path, password || "", freeFlow === true), bzxFile.getLastOpenError())
        bzxFile.close()
        return path
    }

    // The fixture open again and the merge dialog on it, the fixture proposed as master.
    function showMerge() {
        verify(fixture.reopen())
        CentralManager.currentFile = fixture.projectPath
        showDialog(function () { CentralManager.showMergeProjectsDialog = true })
        compare(dialog.masterList.length, 1, dialog.errorText)
        compare(dialog.masterList[0].path, fixture.projectPath)
        return dialog
    }

    function stem(path) {
        return Utils.getFileName(path, false)
    }

    function listedPaths() {
        return dialog.mergeList.map(function (entry) { return entry.path })
    }

    function addProjects(paths) {
        click("addProjectButton")
        var fileDialog = chooseFiles(paths)
        compare(fileDialog.title, "Select Projects to Merge")
        verify(fileDialog.selectMultiple)
        compare(fileDialog.nameFilters, ["Zelbi Files (*.bzx *.BZX)"])
    }

    function chooseMaster(path) {
        click("setMasterButton")
        compare(chooseFiles(path).title, "Select Master Project")
    }

    function errorLine() {
        return part("mergeErrorLine").text
    }

    // "Add Projects to Merge" can be read on the dialog in either theme.
    function test_emptyListHintIsReadable_data() {
        return [ { tag: "dark theme", dark: true }, { tag: "light theme", dark: false } ]
    }

    function test_emptyListHintIsReadable(data) {
        CentralManager.darkTheme = data.dark
        showMerge()
        var hint = findChild(part("mergeList"), "placeholder")
        compare(hint.text, "Add Projects to Merge")
        verify(hint.visible)
        var ratio = Contrast.ofText(hint, ApplicationStyle.dialog_background_color)
        CentralManager.darkTheme = true
        verify(ratio >= 4.5, "contrast " + ratio.toFixed(2))
    }

    function test_refusals_data() {
        return [
            { tag: "the master as master", action: "master", target: "fixture", listed: [],
              message: " is already present as Master." },
            { tag: "the master as project", action: "add", target: "fixture", listed: [],
              message: " is already present as Master." },
            { tag: "a listed project again", action: "add", target: "plain", listed: ["plain"],
              message: " is already on the list to merge." },
            { tag: "a listed project as master", action: "master", target: "plain", listed: ["plain"],
              message: " is already on the list to merge. You need to remove it first to add as Master." },
            { tag: "free-flow as project", action: "add", target: "freeFlow", listed: [],
              message: " cannot be added because question type is different." },
            { tag: "free-flow as master", action: "master", target: "freeFlow", listed: ["plain"],
              message: " cannot be added because question type is different." },
            { tag: "a missing file as project", action: "add", target: "missing", listed: [],
              message: " cannot be added: File does not exist." },
            { tag: "a missing file as master", action: "master", target: "missing", listed: ["plain"],
              message: " cannot be added: File does not exist." },
            { tag: "a text file as project", action: "add", target: "text", listed: [],
              message: " cannot be added: File is not a Velkaro project." },
            { tag: "a text file as master", action: "master", target: "text", listed: ["plain"],
              message: " cannot be added: File is not a Velkaro project." }
        ]
    }

    function test_refusals(data) {
        var paths = { plain: makeProject("plain"), freeFlow: makeProject("free", "", true),
                      missing: newPath("missing", ".bzx"), text: writeFile("notes", ".bzx", "Not a project.\n") }
        showMerge()
        paths.fixture = fixture.projectPath
        if (data.listed.length > 0)
            addProjects(data.listed.map(function (key) { return paths[key] }))
        var listedBefore = listedPaths()
        var target = paths[data.target]
        if (data.action === "add")
            addProjects(target)
        else
            chooseMaster(target)
        compare(errorLine(), stem(target) + data.message)
        compare(listedPaths(), listedBefore)
        compare(dialog.masterList[0].path, fixture.projectPath)
        verify(!dialog.mergeState.passwordNeeded)
    }

    function test_protectedProjectInTheMiddleAsksOnce() {
        var first = makeProject("first")
        var guarded = makeProject("guarded", "s3cret")
        var third = makeProject("third")
        showMerge()
        addProjects([first, guarded, third])

        compare(listedPaths(), [first])
        compare(errorLine(), "Password required.")
        var panel = dialog.passwordPanel
        verify(panel, "the password panel is shown")
        compare(findChild(panel, "passwordPanelFile").text, "File: " + stem(guarded))
        compare(part("mergeMainPanel").opacity, 0.2)
        var field = findChild(panel, "panelPasswordField")
        compare(field.echoMode, TextInput.Password)

        type(field, "wrong")
        mouseClick(findChild(panel, "panelOpenButton"))
        compare(findChild(panel, "panelErrorLine").text, "Incorrect password")
        compare(field.text, "")
        compare(listedPaths(), [first])

        type(field, "s3cret")
        keyClick(Qt.Key_Return)
        verify(!dialog.mergeState.passwordNeeded)
        compare(listedPaths(), [first, guarded, third])
        compare(part("mergeMainPanel").opacity, 1)
    }

    function test_cancelledPasswordSkipsTheProject() {
        var guarded = makeProject("guarded", "s3cret")
        var last = makeProject("last")
        showMerge()
        addProjects([guarded, last])
        verify(dialog.mergeState.passwordNeeded)
        mouseClick(findChild(dialog.passwordPanel, "panelCancelButton"))
        compare(listedPaths(), [last])
    }

    function test_removeFromTheList() {
        var first = makeProject("first")
        var second = makeProject("second")
        showMerge()
        addProjects([first, second])
        verify(part("nextButton").enabled)
        click("removeProjectButton")
        compare(listedPaths(), [second])
        click("removeProjectButton")
        compare(listedPaths(), [])
        verify(!part("removeProjectButton").enabled)
        verify(!part("nextButton").enabled)
    }

    // Page two with one project to merge, the author filled in.
    function toResultPage() {
        // Making a project closes the open one: make it before the dialog reads the fixture.
        var path = makeProject("merged-in")
        showMerge()
        addProjects(path)
        click("nextButton")
        verify(part("mergeResultPage").visible)
        type(part("mergeAuthorField"), "Ann")
    }

    function mergeTo(path) {
        click("mergeButton")
        var fileDialog = chooseFiles(path)
        compare(fileDialog.title, "Create Merge Result")
        verify(!fileDialog.selectExisting)
    }

    function resultError() {
        return part("mergeResultErrorLine").text
    }

    function test_passwordRules_data() {
        return [
            { tag: "blank", password: "   ", repeat: "   ", message: "A password is required!" },
            { tag: "empty", password: "", repeat: "", message: "A password is required!" },
            { tag: "mismatch", password: "one", repeat: "two", message: "Please repeat password exactly!" }
        ]
    }

    function test_passwordRules(data) {
        toResultPage()
        part("passwordProtectedSwitch").checked = true
        compare(part("passwordField").echoMode, TextInput.Password)
        compare(part("passwordRepeatField").echoMode, TextInput.Password)
        type(part("passwordField"), data.password)
        type(part("passwordRepeatField"), data.repeat)
        click("mergeButton")
        compare(resultError(), data.message)
        compare(dialog.mergeState.showFileDialog, 0, "no save dialog opens")
    }

    function test_authorIsRequired() {
        toResultPage()
        type(part("mergeAuthorField"), " ")
        click("mergeButton")
        compare(resultError(), "Author's name is required!")
    }

    function test_existingTargetIsRefused() {
        var existing = makeProject("existing")
        toResultPage()
        var digest = fixture.fileDigest(existing)
        mergeTo(existing)
        compare(resultError(), "Merge failed. Cannot overwrite existing file.")
        compare(fixture.fileDigest(existing), digest)
        verify(dialog !== null, "the dialog stays open")
    }

    function test_mergedResultOpens_data() {
        return [
            { tag: "unprotected, hidden fields filled", protect: false, typed: "s3cret", password: "" },
            { tag: "protected", protect: true, typed: "s3cret", password: "s3cret" }
        ]
    }

    function test_mergedResultOpens(data) {
        toResultPage()
        part("passwordProtectedSwitch").checked = true
        type(part("passwordField"), data.typed)
        type(part("passwordRepeatField"), data.typed)
        part("passwordProtectedSwitch").checked = data.protect
        var result = newPath("result", ".bzx")
        mergeTo(result)
        waitUntilClosed()
        compare(CentralManager.showMergeProjectsDialog, false)
        verify(bzxFile.isOpened)
        compare(CentralManager.currentFile, result)
        compare(bzxFile.fileName, stem(result) + ".bzx")
        bzxFile.close()
        compare(projectMerger.tryProjectPassword(stem(result), result, ""), !data.protect)
        verify(projectMerger.tryProjectPassword(stem(result), result, data.password))
    }

    // After "Save as..." the open project is the copy: the dialog proposes it as master,
    // not the file the project was opened from.
    function test_saveAsMovesTheProposedMaster() {
        var component = Qt.createComponent("qrc:///qml/bars/SaveCopyDialog.qml")
        compare(component.status, Component.Ready, component.errorString())
        var saveCopy = createTemporaryObject(component, window)
        var copy = newPath("saved-as", ".bzx")
        verify(saveCopy.save(copy), bzxFile.getLastOpenError())
        compare(CentralManager.currentFile, copy)
        showDialog(function () { CentralManager.showMergeProjectsDialog = true })
        compare(dialog.masterList.length, 1, dialog.errorText)
        compare(dialog.masterList[0].path, copy)
    }

    function test_passwordsClearedOnClose() {
        toResultPage()
        part("passwordProtectedSwitch").checked = true
        var passwordField = part("passwordField")
        var repeatField = part("passwordRepeatField")
        type(passwordField, "s3cret")
        type(repeatField, "s3cret")
        click("backButton")
        click("cancelButton")
        compare(passwordField.text, "")
        compare(repeatField.text, "")
        waitUntilClosed()
    }
}
