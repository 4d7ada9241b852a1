import QtQuick 2.12
import VelkaroDialogs 1.0
import "MergeProjects"
import "../OpenFile"
import "../../common"
import "../../singletons"
import "../../Utils.js" as Utils

// Merges several projects of one project type into a new project: a master, whose
// zelbis lead, and the projects merged into it, each opened with its password if it
// has one. The result is written to a new file and opened.
FocusScope {
    id: dialog

    property var dialogBase: null

    // Entries {name, path}: the master (at most one) and the projects merged into it.
    property var masterList: []
    property var mergeList: []
    property string errorText: ""
    property bool __merging: false
    readonly property alias mergeState: stateObject
    readonly property alias passwordPanel: passwordLoader.item

    anchors.fill: parent
    focus: true

    QtObject {
        id: stateObject
        // 0 none, 1 save the result, 2 add projects, 3 choose the master.
        property int showFileDialog: 0
        property bool passwordNeeded: false
        // The project waiting for its password.
        property string file: ""
        // The projects chosen in one go, and the one being added.
        property var fileUrls: []
        property int index: 0
        property bool master: false
        property bool next: false
    }

    function entryFor(path) {
        return { name: Utils.getFileName(path, false), path: path }
    }

    function __listed(list, path) {
        return list.some(function (entry) { return entry.path === path })
    }

    function __askPassword(path, master) {
        stateObject.file = path
        stateObject.master = master
        stateObject.passwordNeeded = true
        errorText = qsTr("Password required.")
    }

    // Why the project cannot be taken as master or as a project to merge; empty when it
    // can. Asked before a password is tried, never again with the password.
    function __refusal(path, master) {
        var name = Utils.getFileName(path, false)
        if (__listed(masterList, path))
            return name + qsTr(" is already present as Master.")
        if (__listed(mergeList, path)) {
            return name + (master ? qsTr(" is already on the list to merge. You need to remove it first to add as Master.")
                                  : qsTr(" is already on the list to merge."))
        }
        // A file that is missing or no project is named for what it is, not for its kind.
        var problem = projectMerger.openProblem(path)
        if (problem !== "")
            return qsTr("%1 cannot be added: %2").arg(name).arg(problem)
        if (!projectMerger.tryProjectSingleQuestion(name, path, master))
            return name + qsTr(" cannot be added because question type is different.")
        return ""
    }

    // Takes the project as master or into the merge list. False when it is refused, waits
    // for its password or the password is wrong.
    function __take(path, password, master) {
        errorText = password === "" ? __refusal(path, master) : ""
        if (errorText !== "")
            return false
        var name = Utils.getFileName(path, false)
        if (!projectMerger.tryProjectPassword(name, path, password)) {
            __askPassword(path, master)
            return false
        }
        if (master) {
            if (!projectMerger.setMaster(name, path, password))
                return false
            masterList = [entryFor(path)]
        } else {
            if (!projectMerger.addProject(name, path, password))
                return false
            mergeList = mergeList.concat([entryFor(path)])
        }
        return true
    }

    function trySetMaster(path, password) {
        return __take(path, password, true)
    }

    function tryAddProject(path, password) {
        return __take(path, password, false)
    }

    // Takes the chosen projects one after another until one waits for its password.
    function addChosen(fileUrls) {
        stateObject.fileUrls = fileUrls
        stateObject.index = 0
        __addFromIndex()
    }

    function __addFromIndex() {
        while (stateObject.index < stateObject.fileUrls.length) {
            tryAddProject(Utils.filePathFromUrl(stateObject.fileUrls[stateObject.index]), "")
            if (stateObject.passwordNeeded)
                return
            stateObject.index += 1
        }
    }

    function submitPassword(password) {
        var path = stateObject.file
        var accepted = stateObject.master ? trySetMaster(path, password) : tryAddProject(path, password)
        if (!accepted) {
            passwordLoader.item.refuse()
            return
        }
        __closePasswordPanel()
    }

    function __closePasswordPanel() {
        stateObject.passwordNeeded = false
        if (!stateObject.master) {
            stateObject.index += 1
            __addFromIndex()
        }
    }

    function removeProject(entry) {
        if (projectMerger.removeProject(entry.path))
            mergeList = mergeList.filter(function (listed) { return listed.path !== entry.path })
    }

    function requestResultFile() {
        if (resultPage.author.trim() === "") {
            errorText = qsTr("Author's name is required!")
            return
        }
        var problem = resultPage.protection.passwordProblem()
        if (problem !== "") {
            errorText = problem
            return
        }
        errorText = ""
        stateObject.showFileDialog = 1
    }

    function mergeInto(path) {
        if (!/\.bzx$/i.test(path))
            path += ".bzx"
        errorText = qsTr("Merging...")
        if (projectMerger.exists(path)) {
            errorText = qsTr("Merge failed. Cannot overwrite existing file.")
            return false
        }
        // Without protection the result gets no password, whatever the hidden fields hold.
        var password = resultPage.protection.password
        __merging = true
        var merged = projectMerger.merge(Utils.getFileName(path, true), path, password)
        __merging = false
        if (!merged) {
            errorText = qsTr("Merge failed. Please try with different projects.")
            return false
        }
        projectMerger.clearMerger()
        if (!CentralManager.openExistingFile(path, password))
            CentralManager.showAlert(qsTr("Merge Projects"), bzxFile.getLastOpenError())
        close()
        return true
    }

    function cancel() {
        projectMerger.clearMerger()
        close()
    }

    function close() {
        resultPage.clearPasswords()
        if (dialogBase)
            dialogBase.close()
    }

    function __fileChosen(fileUrls) {
        var kind = stateObject.showFileDialog
        stateObject.showFileDialog = 0
        if (kind === 1)
            mergeInto(Utils.filePathFromUrl(fileUrls[0]))
        else if (kind === 2)
            addChosen(fileUrls)
        else if (kind === 3)
            trySetMaster(Utils.filePathFromUrl(fileUrls[0]), "")
    }

    Component.onCompleted: {
        resultPage.author = CentralManager.currentAuthor
        // Only a project known by its full path can be proposed; the name alone says
        // nothing of where it is.
        var current = CentralManager.currentFile
        if (bzxFile.isOpened && current.indexOf("/") >= 0 && projectMerger.exists(current))
            trySetMaster(current, "")
    }
    Component.onDestruction: resultPage.clearPasswords()

    DialogInnerBackground {
        id: mainPanel
        objectName: "mergeMainPanel"
        width: parent.width * 0.75
        height: parent.height * 0.75
        anchors.centerIn: parent
        opacity: stateObject.passwordNeeded ? 0.2 : 1
        enabled: !stateObject.passwordNeeded && !dialog.__merging

        MergeSelectionPage {
            objectName: "mergeSelectionPage"
            anchors.fill: parent
            anchors.margins: ApplicationStyle.default_dialog_margin
            visible: !stateObject.next
            master: dialog.masterList
            projects: dialog.mergeList
            errorText: dialog.errorText
            onChooseMasterRequested: stateObject.showFileDialog = 3
            onAddRequested: stateObject.showFileDialog = 2
            onRemoveRequested: dialog.removeProject(entry)
            onNextRequested: {
                dialog.errorText = ""
                stateObject.next = true
            }
            onCancelRequested: dialog.cancel()
        }

        MergeResultPage {
            id: resultPage
            objectName: "mergeResultPage"
            anchors.fill: parent
            anchors.margins: ApplicationStyle.default_dialog_margin
            visible: stateObject.next
            errorText: dialog.errorText
            onBackRequested: {
                dialog.errorText = ""
                stateObject.next = false
            }
            onMergeRequested: dialog.requestResultFile()
        }
    }

    Loader {
        id: passwordLoader
        width: parent.width / 2
        height: parent.height / 2
        anchors.centerIn: parent
        active: stateObject.passwordNeeded
        sourceComponent: PasswordPanel {
            objectName: "passwordPanel"
            fileName: Utils.getFileName(stateObject.file, false)
            onPasswordEntered: dialog.submitPassword(password)
            onCancelled: {
                dialog.errorText = ""
                dialog.__closePasswordPanel()
            }
        }
    }

    Loader {
        active: stateObject.showFileDialog > 0
        sourceComponent: VelkaroFileDialog {
            readonly property int kind: stateObject.showFileDialog
            title: kind === 1 ? qsTr("Create Merge Result")
                 : kind === 2 ? qsTr("Select Projects to Merge") : qsTr("Select Master Project")
            nameFilters: [qsTr("Zelbi Files (*.bzx *.BZX)")]
            selectExisting: kind !== 1
            selectMultiple: kind === 2
            selectFolder: false
            onAccepted: dialog.__fileChosen(selectMultiple ? fileUrls : [fileUrl])
            onRejected: stateObject.showFileDialog = 0
            Component.onCompleted: open()
        }
    }
}
