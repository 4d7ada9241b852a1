import QtQuick 2.12
import QtQuick.Layouts 1.12
import Qt.labs.settings 1.0
import "../OpenFile"
import "../OpenFile/RecentFiles.js" as RecentFiles
import "../../common"
import "../../singletons"
import "../../Utils.js" as Utils

// The open dialog: open a recent or another project, create a new one, or import a QDPX
// exchange archive into a new project. It keeps the per-user recent projects and the
// author's name, and asks whether a project that looks open elsewhere may be opened.
FocusScope {
    id: dialog

    property var dialogBase: null

    // 0: open a project; 1: create a new one.
    property int mode: 0
    // JSON text of the recent projects, as stored per user.
    property string recentFiles: ""
    readonly property int __maxRecentFiles: RecentFiles.maxRecentFiles
    readonly property var recentFilesModel: RecentFiles.shownEntries(RecentFiles.parse(recentFiles),
                                                                     appHelper.userInvokedFile)
    readonly property string author: mainPanel.authorText.trim()
    property string errorText: ""
    property bool __opening: false
    // Which of the secondary parts is up: "fileDialog", "password", "qdpx" or "".
    readonly property string secondaryPart: stateObject.showFileDialog > 0 ? "fileDialog"
                                          : stateObject.passwordNeeded ? "password"
                                          : stateObject.qdpxImport ? "qdpx" : ""
    readonly property alias openState: stateObject
    readonly property alias secondaryItem: secondary.item

    anchors.fill: parent
    focus: true

    QtObject {
        id: stateObject
        // 0 none, 1 the file dialog creates a project, 2 it opens one.
        property int showFileDialog: 0
        property bool passwordNeeded: false
        // The project being opened and the archive being imported.
        property url file
        property url qdpx
        property bool qdpxImport: false
    }

    Settings {
        property alias recentFiles: dialog.recentFiles
        property alias lastAuthor: mainPanel.authorText
    }

    function validate(newProject) {
        if (author === "") {
            errorText = qsTr("Author's name is required!")
            return false
        }
        var problem = newProject ? mainPanel.newProjectFields.passwordProblem() : ""
        if (problem !== "") {
            errorText = problem
            return false
        }
        errorText = ""
        return true
    }

    // Opens a project, asking for its password when it has one. The file is looked at
    // first, only reading: a file that cannot be opened is refused with its real reason.
    function tryFile(fileUrl) {
        stateObject.file = fileUrl
        var path = Utils.filePathFromUrl(fileUrl)
        // A file that is not there cannot be looked at: the store's open says why.
        if (!projectMerger.exists(path)) {
            __openFile(fileUrl, "", false)
            return
        }
        var check = bzxFile.inspectProject(path, "")
        if (check.canOpen) {
            __openFile(fileUrl, "", false)
        } else if (check.needsPassword) {
            errorText = Utils.getFileName(path, false) + qsTr(" is password protected.")
            stateObject.passwordNeeded = true
        } else {
            errorText = check.message
        }
    }

    function submitPassword(password) {
        var path = Utils.filePathFromUrl(stateObject.file)
        var check = bzxFile.inspectProject(path, password)
        if (!check.canOpen && (check.needsPassword || check.wrongPassword)) {
            secondary.item.refuse()
            return
        }
        stateObject.passwordNeeded = false
        if (!check.canOpen) {
            errorText = check.message
            return
        }
        __openFile(stateObject.file, password, false)
    }

    // Creates a project at the chosen path; a file already there is never replaced.
    function createProject(fileUrl) {
        var path = Utils.filePathFromUrl(fileUrl)
        if (!/\.bzx$/i.test(path))
            path += ".bzx"
        if (projectMerger.exists(path)) {
            errorText = qsTr("File already exists! Choose another name.")
            return
        }
        stateObject.file = Utils.resolveUrlFromPath(path)
        __openFile(stateObject.file, mainPanel.newProjectFields.password, true)
    }

    function __openFile(fileUrl, password, createNew) {
        if (!validate(false))
            return false
        errorText = qsTr("Loading...")
        var path = Utils.filePathFromUrl(fileUrl)
        // The open lets the event loop run (and may wait for the open-lock answer): no
        // second open may start from the dialog meanwhile.
        __opening = true
        var opened = createNew
                ? CentralManager.openNewFile(path, password, !mainPanel.newProjectFields.structuredQuestions)
                : CentralManager.openExistingFile(path, password)
        __opening = false
        if (!opened) {
            // Plain words where the store has them; the coded text otherwise.
            errorText = bzxFile.getLastOpenMessage() !== "" ? bzxFile.getLastOpenMessage()
                                                            : bzxFile.getLastOpenError()
            stateObject.showFileDialog = 0
            return false
        }
        appHelper.clearUserInvokedFile()
        recentFiles = JSON.stringify(RecentFiles.added(RecentFiles.parse(recentFiles), path))
        stateObject.showFileDialog = 0
        if (stateObject.qdpxImport)
            __importArchive()
        close()
        return true
    }

    function __importArchive() {
        stateObject.qdpxImport = false
        if (typeof appHelper.importQDPX !== "function") {
            console.warn("This build cannot import QDPX archives")
            return
        }
        var imported = appHelper.importQDPX(Utils.filePathFromUrl(stateObject.qdpx), CentralManager.currentAuthor,
                                            CentralManager.canvasBaseWidth, CentralManager.canvasBaseHeight)
        // The helper says why an import was refused, or what of the archive it left out.
        var report = typeof appHelper.qdpxImportReport === "function" ? appHelper.qdpxImportReport() : ""
        if (imported === false || report !== "")
            CentralManager.showAlert(qsTr("QDPX Import"),
                                     report !== "" ? report
                                                   : qsTr("The QDPX exchange file could not be imported completely."))
    }

    function close() {
        mainPanel.newProjectFields.clearPasswords()
        if (dialogBase)
            dialogBase.close()
    }

    function openOther() {
        if (validate(false))
            stateObject.showFileDialog = 2
    }

    function newProject() {
        if (mode === 0) {
            mode = 1
            errorText = ""
        } else if (validate(true)) {
            stateObject.showFileDialog = 1
        }
    }

    function __fileChosen(fileUrl, create) {
        stateObject.showFileDialog = 0
        if (create)
            createProject(fileUrl)
        else if (/qdpx$/i.test(String(fileUrl))) {
            stateObject.qdpx = fileUrl
            stateObject.qdpxImport = true
        } else {
            tryFile(fileUrl)
        }
    }

    function __removeRecent(entry) {
        recentFiles = JSON.stringify(RecentFiles.removed(RecentFiles.parse(recentFiles), entry.name, entry.path))
    }

    Component.onCompleted: mainPanel.focusAuthor()

    Connections {
        target: bzxFile
        function onAwaitingOpenConfirmationChanged() {
            if (bzxFile.awaitingOpenConfirmation) {
                openLockQuestion.fileName = Utils.getFileName(Utils.filePathFromUrl(stateObject.file), true)
                openLockQuestion.holder = bzxFile.openLockHolder
                openLockQuestion.kind = bzxFile.openLockQuestion
                openLockQuestion.lockFile = bzxFile.openLockFile
                openLockQuestion.ask()
            }
        }
    }

    OpenLockQuestion {
        id: openLockQuestion
        onAnswered: {
            if (!shouldOpen)
                dialog.errorText = ""
            bzxFile.confirmOpenAlreadyOpenedFile(shouldOpen)
        }
        onTakenOver: bzxFile.takeOverOpenLock()
    }

    WelcomePanel {
        id: mainPanel
        width: parent.width * 0.65
        height: parent.height * 0.7
        anchors.centerIn: parent
        readonly property bool covered: dialog.secondaryPart === "password" || dialog.secondaryPart === "qdpx"
        opacity: covered ? 0.2 : 1
        enabled: !covered && !dialog.__opening
        mode: dialog.mode
        errorText: dialog.errorText
        entries: dialog.recentFilesModel
        onOpenEntryRequested: {
            if (dialog.validate(false))
                dialog.tryFile(Utils.resolveUrlFromPath(entry.path))
        }
        onRemoveEntryRequested: dialog.__removeRecent(entry)
        onCancelRequested: dialog.close()
        onOpenOtherRequested: {
            if (dialog.mode === 0) {
                dialog.openOther()
            } else {
                dialog.mode = 0
                dialog.errorText = ""
            }
        }
        onNewProjectRequested: dialog.newProject()
    }

    // The file dialog, the password panel and the QDPX panel, in that order of priority.
    Loader {
        id: secondary
        enabled: !dialog.__opening
        width: parent.width / 2
        height: parent.height / 2
        anchors.centerIn: parent
        sourceComponent: {
            switch (dialog.secondaryPart) {
            case "fileDialog": return fileDialogComponent
            case "password": return passwordComponent
            case "qdpx": return qdpxComponent
            }
            return null
        }
    }

    Component {
        id: fileDialogComponent
        ProjectFileDialog {
            createProject: stateObject.showFileDialog === 1
            onChosen: dialog.__fileChosen(fileUrl, createProject)
            onDismissed: stateObject.showFileDialog = 0
        }
    }

    Component {
        id: passwordComponent
        PasswordPanel {
            objectName: "passwordPanel"
            fileName: Utils.getFileName(Utils.filePathFromUrl(stateObject.file), false)
            onPasswordEntered: dialog.submitPassword(password)
            onCancelled: {
                stateObject.passwordNeeded = false
                dialog.errorText = ""
            }
        }
    }

    Component {
        id: qdpxComponent
        QDPXPanel {
            objectName: "qdpxPanel"
            archiveName: Utils.getFileName(Utils.filePathFromUrl(stateObject.qdpx), true)
            errorText: dialog.errorText
            onSaveAsRequested: {
                if (dialog.validate(true))
                    stateObject.showFileDialog = 1
            }
            onCancelled: {
                stateObject.qdpxImport = false
                stateObject.qdpx = ""
                dialog.errorText = ""
            }
        }
    }
}
