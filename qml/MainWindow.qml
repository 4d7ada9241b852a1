import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Dialogs 1.3
import QtQuick.Window 2.12
import Qt.labs.settings 1.0
import Velkaro 1.2
import VelkaroDialogs 1.0
import "singletons"
import "common"
import "Utils.js" as Utils

// The main window: the action bar and the screens, the alert box, and the dialog host.
VelkaroWindow {
    id: window

    // Where the host finds the dialog documents named in its chains.
    property url documentsFolder: Qt.resolvedUrl(".")
    readonly property alias firstDialogHost: firstHost
    readonly property alias secondDialogHost: secondHost
    readonly property alias wordExportLoader: wordExport
    readonly property alias actionBarLoader: actionBar
    readonly property alias statusBarLoader: statusBar
    readonly property alias screens: stack
    readonly property alias alertBox: alert
    // The room the bars above the screens take: the action bar, and the read-only strip
    // under it while it is shown. The screens start below both, so the strip covers none
    // of their controls (the source tabs lie right under the action bar's height).
    readonly property real topBarsHeight: actionBar.height + readOnlyNotice.height
    // The canvas column's width on the main screen, the whole width elsewhere.
    readonly property real __canvasColumnWidth: stack.depth === 1 && stack.currentItem ? stack.currentItem.leftColumnWidth
                                                                                       : content.width
    // Per-user: the introduction shows by itself until it has been closed once.
    property alias showFirstTimeIntro: userSettings.showFirstTimeIntro

    width: 1280
    height: 800
    minimumWidth: 980
    minimumHeight: 680
    color: ApplicationStyle.canvas_background_color
    title: {
        var text = "Velkaro " + appHelper.applicationVersion()
        if (CentralManager.hasFileOpen && bzxFile.fileName !== "")
            text += " - " + Utils.getFileName(bzxFile.fileName, true)
        return text
    }

    // Work files a killed run leaves (report folders with the text of protected projects
    // among them) are removed at the next start only while their lists can be kept: when
    // they cannot, the user is told once a run, when the window first shows.
    property string workFilesProblem: typeof appHelper.workFilesProblem === "function" ? appHelper.workFilesProblem()
                                                                                      : ""
    property bool __workFilesProblemSaid: false

    function __sayWorkFilesProblem() {
        if (__workFilesProblemSaid || !visible || workFilesProblem === "")
            return
        __workFilesProblemSaid = true
        CentralManager.showAlert(qsTr("Work Files"), workFilesProblem)
    }

    onVisibleChanged: __sayWorkFilesProblem()
    onWorkFilesProblemChanged: __sayWorkFilesProblem()

    // A report being generated writes into its folder until its dialog closes.
    onWindowClosing: {
        if (CentralManager.reportOutputFolder !== "")
            close.accepted = false
    }

    Settings {
        id: userSettings
        property bool showFirstTimeIntro: true
    }

    Rectangle {
        id: background
        anchors.fill: parent
        color: ApplicationStyle.canvas_background_color

        Binding {
            target: Units
            property: "__pixelDensity"
            value: Screen.pixelDensity
            when: Screen.pixelDensity > 0
        }

        MouseArea {
            anchors.fill: parent
            onClicked: {
                background.forceActiveFocus()
                if (CentralManager.showSearchPanel && !CentralManager.searchPanelMinimized)
                    CentralManager.searchPanelMinimized = true
                CentralManager.unhandledMouseClick(mouse)
            }
        }
    }

    FocusScope {
        id: content
        // Heavy panels stop following the size while the user drags the window's edge.
        anchors.fill: window.isResizing ? undefined : parent
        focus: true

        StackView {
            id: stack
            anchors.fill: parent
            delegate: ApplicationStyle.stackViewDelegate
            initialItem: MainScreen {
                actionHeight: window.topBarsHeight
            }
        }

        DocumentLoader {
            id: actionBar
            document: "bars/ActionBar.qml"
            folder: window.documentsFolder
            documentProperties: ({ screens: stack })
            anchors.left: parent.left
            anchors.top: parent.top
            // As wide as the canvas column, but never narrower than its buttons: should the
            // canvas be narrower than they need, the bar reaches over the empty room above
            // the sources rather than piling its buttons up.
            width: Math.max(window.__canvasColumnWidth,
                            item ? item.buttons.width + item.rightButtons.width + Units.dp(24) : 0)
            height: item ? item.implicitHeight : 0
        }

        DocumentLoader {
            id: readOnlyNotice
            document: "bars/ReadOnlyNotice.qml"
            folder: window.documentsFolder
            anchors.left: parent.left
            anchors.right: parent.right
            anchors.top: actionBar.bottom
            height: item ? item.implicitHeight : 0
            z: 1
        }

        // Under the canvas column of the main screen; the query screen has its own.
        DocumentLoader {
            id: statusBar
            document: "bars/StatusBar.qml"
            folder: window.documentsFolder
            anchors.left: parent.left
            anchors.bottom: parent.bottom
            width: window.__canvasColumnWidth
            height: item ? item.implicitHeight : 0
            visible: stack.depth === 1
        }
    }

    Component {
        id: queryScreen
        DocumentLoader {
            document: "query/QueryScreen.qml"
            folder: window.documentsFolder
            documentProperties: ({ actionHeight: window.topBarsHeight })
        }
    }

    Connections {
        target: CentralManager
        function onShowQueryScreenChanged() {
            if (CentralManager.showQueryScreen)
                stack.push(queryScreen)
            else if (stack.depth > 1)
                stack.pop()
        }
        function onShowAlert(title, message) {
            alert.title = title
            alert.text = message
            alert.open()
        }
    }

    // An edit that could not be saved is rolled back; the user must hear of it.
    Connections {
        target: undoManager
        function onEditFailed(reason, message) {
            CentralManager.showAlert(qsTr("Change Not Saved"), message)
        }
    }

    // A setting written after the edit it waited for could not be written.
    Connections {
        target: bzxFile
        function onWriteFailed(message) {
            CentralManager.showAlert(qsTr("Setting Not Saved"), message)
        }
    }

    VelkaroMessageDialog {
        id: alert
        standardButtons: StandardButton.Ok
    }

    // The dialog host. The first chain loads in the background; the second at once.
    DialogHost {
        id: firstHost
        asynchronous: true
        documentsFolder: window.documentsFolder
        chain: [
            { name: "openFile", document: "dialogs/PromptDialogs/OpenFileDialogImplementation.qml",
              when: function () { return CentralManager.showOpenFileDialog },
              onHide: function () { CentralManager.showOpenFileDialog = false } },
            { name: "introSlider", document: "introslider/IntroSlider.qml",
              when: function () { return userSettings.showFirstTimeIntro || CentralManager.showIntroSlider },
              onHide: function () {
                  userSettings.showFirstTimeIntro = false
                  CentralManager.showIntroSlider = false
              } },
            { name: "zelbiPreferences", document: "dialogs/ZelbiDialogs/ZelbiPreferencesDialogImplementation.qml",
              when: function () { return CentralManager.showPreferencesDialogForZelbi > 0 },
              onHide: function () { CentralManager.showPreferencesDialogForZelbi = -1 } },
            { name: "metadataEditor", document: "dialogs/MetadataDialogs/MetadataEditorDialogImplementation.qml",
              when: function () { return CentralManager.showMetadataEditor },
              onHide: function () { CentralManager.showMetadataEditor = false } }
        ]
    }

    DialogHost {
        id: secondHost
        documentsFolder: window.documentsFolder
        chain: [
            { name: "importSource", document: "dialogs/ImportDialogs/ImportSourceDialogImplementation.qml",
              when: function () { return CentralManager.showImportDialog > 0 },
              onHide: function () { CentralManager.showImportDialog = 0 } },
            { name: "groupEditor", document: "dialogs/GroupDialogs/GroupEditorDialogImplementation.qml",
              when: function () { return CentralManager.showGroupEditor },
              onHide: function () { CentralManager.showGroupEditor = false } },
            { name: "inlineMetadata", document: "dialogs/MetadataDialogs/MetadataInlineKeyValueDialogImplementation.qml",
              when: function () { return CentralManager.showInlineMetadataKeyValueEditor > 0 },
              onHide: function () { CentralManager.showInlineMetadataKeyValueEditor = 0 } },
            { name: "answerEditor", document: "dialogs/QuestionAnswer/EditAnswerDialogImplementation.qml",
              when: function () { return CentralManager.showAnswerEditor !== null && CentralManager.showAnswerEditor !== undefined },
              properties: function () {
                  var request = CentralManager.showAnswerEditor
                  return { answerId: request.answerId, cursor: request.cursor === undefined ? 0 : request.cursor }
              },
              onHide: function () { CentralManager.showAnswerEditor = null } },
            { name: "generalPreferences", document: "dialogs/PreferencesDialogs/GeneralPreferencesDialogImplementation.qml",
              when: function () { return CentralManager.showGeneralPreferencesDialog },
              onHide: function () { CentralManager.showGeneralPreferencesDialog = false } },
            { name: "prompt", document: "dialogs/PromptDialogs/PromptDialogImplementation.qml",
              when: function () { return CentralManager.promptDialogData !== null && CentralManager.promptDialogData !== undefined },
              onHide: function () { CentralManager.promptDialogData = null } },
            { name: "mergeProjects", document: "dialogs/PromptDialogs/MergeProjectsDialogImplementation.qml",
              when: function () { return CentralManager.showMergeProjectsDialog },
              onHide: function () { CentralManager.showMergeProjectsDialog = false } },
            { name: "editQuestions", document: "dialogs/QuestionAnswer/EditQuestionsDialogImplementation.qml",
              when: function () { return CentralManager.showEditQuestionsDialog },
              onHide: function () { CentralManager.showEditQuestionsDialog = false } },
            { name: "reportProgress", document: "dialogs/ReportDialogs/ReportProgressDialogImplementation.qml",
              when: function () { return CentralManager.reportOutputFolder !== "" },
              onHide: function () {
                  // Reset first: the window must not stay locked whatever the deletion does.
                  var folder = CentralManager.reportOutputFolder
                  CentralManager.reportOutputFolder = ""
                  appHelper.deleteFolder(folder)
              } },
            { name: "wordCloudProgress", document: "dialogs/WordCloudDialogs/WordCloudProgressDialogImplementation.qml",
              when: function () { return CentralManager.wordCloudOutputFolder !== "" },
              onHide: function () {
                  // Reset first: the window must not stay locked whatever the deletion does.
                  var folder = CentralManager.wordCloudOutputFolder
                  CentralManager.wordCloudOutputFolder = ""
                  appHelper.deleteFolder(folder)
              } },
            { name: "about", document: "dialogs/AboutDialog/AboutDialogImplementation.qml",
              when: function () { return CentralManager.showAboutDialog },
              onHide: function () { CentralManager.showAboutDialog = false } },
            { name: "shortcutKeys", document: "dialogs/ZelbiDialogs/ZelbiShortcutKeyEditorDialog.qml",
              when: function () { return CentralManager.showZelbiShortcutKeyEditorDialog },
              onHide: function () { CentralManager.showZelbiShortcutKeyEditorDialog = false } },
            { name: "mergeZelbis", document: "dialogs/ZelbiDialogs/MergeZelbisDialog.qml",
              when: function () { return CentralManager.showMergeDialogForZelbiId > 0 },
              onHide: function () { CentralManager.showMergeDialogForZelbiId = -1 } },
            { name: "csvImport", document: "dialogs/ImportDialogs/ImportCSVDialogImplementation.qml",
              when: function () { return CentralManager.showCSVImportDialog },
              onHide: function () { CentralManager.showCSVImportDialog = false } },
            { name: "exportQDA", document: "dialogs/PromptDialogs/ExportQDADialogImplementation.qml",
              when: function () { return CentralManager.showExportQDADialog },
              onHide: function () { CentralManager.showExportQDADialog = false } }
        ]
    }

    // The Word export's file dialog, while the export menu asks for it.
    DocumentLoader {
        id: wordExport
        folder: window.documentsFolder
        document: CentralManager.showExportDOCXDialog > 0 ? "dialogs/ExportDialogs/WordExportDialog.qml" : ""
        onStatusChanged: {
            // Without its document the request cannot be served: drop it, so the menu can ask again.
            if (status === Loader.Error)
                Qt.callLater(function () { CentralManager.showExportDOCXDialog = 0 })
        }
    }
}
