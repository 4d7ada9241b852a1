import QtQuick 2.12
import QtTest 1.2
import VelkaroDialogs 1.0
import "qrc:///qml/singletons"

TestCase {
    id: test
    name: "MainWindow"

    property var window: null
    readonly property var first: window ? window.firstDialogHost : null
    readonly property var second: window ? window.secondDialogHost : null

    function initTestCase() {
        var component = Qt.createComponent("qrc:///qml/MainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null, { documentsFolder: Qt.resolvedUrl("documents/") })
        verify(window)
        window.show()
    }

    function cleanupTestCase() {
        resetFlags()
        window.destroy()
    }

    function resetFlags() {
        window.showFirstTimeIntro = false
        CentralManager.showOpenFileDialog = false
        CentralManager.showIntroSlider = false
        CentralManager.showPreferencesDialogForZelbi = -1
        CentralManager.showMetadataEditor = false
        CentralManager.showImportDialog = 0
        CentralManager.showGroupEditor = false
        CentralManager.showInlineMetadataKeyValueEditor = 0
        CentralManager.showAnswerEditor = null
        CentralManager.showGeneralPreferencesDialog = false
        CentralManager.promptDialogData = null
        CentralManager.showMergeProjectsDialog = false
        CentralManager.showEditQuestionsDialog = false
        CentralManager.reportOutputFolder = ""
        CentralManager.wordCloudOutputFolder = ""
        CentralManager.showAboutDialog = false
        CentralManager.showZelbiShortcutKeyEditorDialog = false
        CentralManager.showMergeDialogForZelbiId = -1
        CentralManager.showCSVImportDialog = false
        CentralManager.showExportQDADialog = false
        CentralManager.showQueryScreen = false
    }

    function init() {
        resetFlags()
        tryCompare(CentralManager, "overlayCount", 0, generousWait)
        DialogStandIns.clear()
    }

    function shownBase(host) {
        tryVerify(function () { return host.item !== null && host.status === Loader.Ready }, generousWait)
        tryCompare(host.item, "opacity", 1, generousWait)
        return host.item
    }

    function test_minimumSizeAndCanvasColour() {
        compare(window.minimumWidth, 980)
        compare(window.minimumHeight, 680)
        verify(window.width >= 980 && window.height >= 680)
        compare(window.color, ApplicationStyle.canvas_background_color)
    }

    function test_title() {
        var name = fixture.projectPath.substring(fixture.projectPath.lastIndexOf("/") + 1)
        compare(window.title, "Velkaro 2.1 - " + name)
        bzxFile.close()
        tryCompare(window, "title", "Velkaro 2.1", generousWait)
        verify(fixture.reopen())
    }

    // The first true condition of each chain wins; both chains show at once.
    function test_chains_data() {
        return [
            { tag: "open dialog at start", flags: { showOpenFileDialog: true }, intro: true,
              first: "openFile", second: "" },
            { tag: "introduction on first start", flags: {}, intro: true, first: "introSlider", second: "" },
            { tag: "introduction on request", flags: { showIntroSlider: true, showMetadataEditor: true },
              first: "introSlider", second: "" },
            { tag: "one in each", flags: { showPreferencesDialogForZelbi: 2, showGroupEditor: true },
              first: "zelbiPreferences", second: "groupEditor" },
            { tag: "import before all", flags: { showImportDialog: 2, showGroupEditor: true, showAboutDialog: true },
              first: "", second: "importSource" },
            { tag: "quick property editor", flags: { showInlineMetadataKeyValueEditor: 1 },
              first: "", second: "inlineMetadata" },
            { tag: "prompt", flags: { promptDialogData: { title: "Value" }, showMergeProjectsDialog: true },
              first: "", second: "prompt" },
            { tag: "report before about", flags: { reportOutputFolder: "/nonexistent/report", showAboutDialog: true },
              first: "", second: "reportProgress" },
            { tag: "word cloud", flags: { wordCloudOutputFolder: "/nonexistent/cloud", showExportQDADialog: true },
              first: "", second: "wordCloudProgress" },
            { tag: "last of the chain", flags: { showExportQDADialog: true }, first: "", second: "exportQDA" }
        ]
    }

    function test_chains(data) {
        if (data.intro)
            window.showFirstTimeIntro = true
        for (var flag in data.flags)
            CentralManager[flag] = data.flags[flag]
        compare(first.activeName, data.first)
        compare(second.activeName, data.second)
        var expected = (data.first !== "" ? 1 : 0) + (data.second !== "" ? 1 : 0)
        if (data.first !== "")
            shownBase(first)
        if (data.second !== "")
            shownBase(second)
        compare(CentralManager.overlayCount, expected)
    }

    function test_implementationGetsItsBaseAndArguments() {
        CentralManager.showAnswerEditor = { answerId: 4 }
        var base = shownBase(second)
        compare(second.activeName, "answerEditor")
        verify(base.implementation)
        compare(base.implementation.dialogBase, base)
        compare(base.implementation.answerId, 4)
        compare(base.implementation.cursor, 0)

        base.implementation.dialogBase.close()
        tryCompare(CentralManager, "showAnswerEditor", null, generousWait)
        tryCompare(CentralManager, "overlayCount", 0, generousWait)
    }

    // A dialog whose document is not there yet still blocks the window, empty, and closes.
    function test_missingDocumentLeavesAnEmptyDialog() {
        CentralManager.showMergeProjectsDialog = true
        var base = shownBase(second)
        compare(base.documentStatus, Loader.Error)
        compare(base.implementation, null)
        compare(CentralManager.overlayCount, 1)
        base.close()
        tryCompare(CentralManager, "showMergeProjectsDialog", false, generousWait)
        tryCompare(CentralManager, "overlayCount", 0, generousWait)
    }

    function test_closingTheUpperDialogRevealsTheLower() {
        CentralManager.showGroupEditor = true
        CentralManager.showAboutDialog = true
        shownBase(second).close()
        tryCompare(second, "activeName", "about", generousWait)
        verify(!CentralManager.showGroupEditor)
        verify(CentralManager.showAboutDialog)
        shownBase(second)
        compare(CentralManager.overlayCount, 1)
    }

    // A higher dialog replaces a lower one, which comes back anew when it closes.
    function test_higherDialogReplacesLowerOne() {
        CentralManager.showAboutDialog = true
        var about = shownBase(second)
        CentralManager.showGroupEditor = true
        var group = shownBase(second)
        verify(group !== about)
        compare(second.activeName, "groupEditor")
        verify(CentralManager.showAboutDialog)
        compare(CentralManager.overlayCount, 1)
        group.close()
        tryCompare(second, "activeName", "about", generousWait)
        shownBase(second)
        compare(CentralManager.overlayCount, 1)
    }

    // Whatever order dialogs are shown, hidden, closed and unloaded in, the count of
    // shown dialogs comes back to zero.
    function test_overlayCountReturnsToZero_data() {
        return [
            { tag: "close twice", steps: function () {
                CentralManager.showAboutDialog = true
                var base = shownBase(second)
                base.close()
                base.close()
            } },
            { tag: "hide then show again", steps: function () {
                CentralManager.showAboutDialog = true
                var base = shownBase(second)
                base.hide()
                base.show()
                base.show()
            } },
            { tag: "flag reset while showing", steps: function () {
                CentralManager.showGroupEditor = true
                CentralManager.showGroupEditor = false
            } },
            { tag: "replaced while fading in", steps: function () {
                CentralManager.showAboutDialog = true
                CentralManager.showImportDialog = 1
                CentralManager.showGroupEditor = true
                shownBase(second)
            } },
            { tag: "both chains closed", steps: function () {
                CentralManager.showPreferencesDialogForZelbi = 3
                CentralManager.showGroupEditor = true
                shownBase(first).close()
                shownBase(second).close()
            } }
        ]
    }

    function test_overlayCountReturnsToZero(data) {
        data.steps()
        resetFlags()
        tryCompare(CentralManager, "overlayCount", 0, generousWait)
        compare(first.item, null)
        compare(second.item, null)
    }

    function test_closingIsRefusedWhileAReportIsGenerated() {
        // Only the helper's own report folders may be deleted.
        var folder = appHelper.createReportFolder()
        verify(folder !== "")
        CentralManager.reportOutputFolder = folder
        window.close()
        verify(window.visible)

        // Closing the progress dialog deletes the folder and lets the window close.
        shownBase(second).close()
        tryCompare(CentralManager, "reportOutputFolder", "", generousWait)
        verify(!appHelper.isDirectoryWritable(folder))
        window.close()
        verify(!window.visible)
        window.show()
    }

    function test_alertUsesTheMessageBox() {
        CentralManager.showAlert("Export", "Failed to export to Word document!")
        var box = DialogStandIns.last("message")
        verify(box)
        verify(box.visible)
        compare(box.title, "Export")
        compare(box.text, "Failed to export to Word document!")
        box.click(box.standardButtons)
        verify(!box.visible)
    }

    // Work files that cannot be kept for the clean-up are said once a run, when the window
    // first shows, and as the words are: they name folders.
    SignalSpy {
        id: alerts
        target: CentralManager
        signalName: "showAlert"
    }

    function test_workFilesProblemIsSaidOnce() {
        var problem = "Velkaro cannot keep the list of its work files in /home/<b>x</b> (it belongs to another user)."
        var component = Qt.createComponent("qrc:///qml/MainWindow.qml")
        alerts.clear()
        var other = component.createObject(null, { documentsFolder: Qt.resolvedUrl("documents/"),
                                                   workFilesProblem: problem, showFirstTimeIntro: false })
        verify(other)
        compare(alerts.count, 0)
        other.show()
        compare(alerts.count, 1)
        compare(alerts.signalArguments[0][0], "Work Files")
        var box = other.alertBox
        verify(box.visible)
        compare(box.shownText, problem)
        box.click(box.standardButtons)
        other.hide()
        other.show()
        other.workFilesProblem = problem + " Again."
        compare(alerts.count, 1)
        other.destroy()
        window.alertBox.close()
    }

    // Without its document the export request is dropped, so the menu can ask again.
    function test_wordExportWithoutItsDocument() {
        CentralManager.showExportDOCXDialog = 1
        tryCompare(CentralManager, "showExportDOCXDialog", 0, generousWait)
        compare(window.wordExportLoader.item, null)
    }

    function test_queryScreenIsPushedAndPopped() {
        compare(window.screens.depth, 1)
        CentralManager.showQueryScreen = true
        compare(window.screens.depth, 2)
        CentralManager.showQueryScreen = false
        compare(window.screens.depth, 1)
    }

    function test_backgroundClickMinimisesTheSearchPanel() {
        CentralManager.showSearchPanel = true
        CentralManager.searchPanelMinimized = false
        var clicks = 0
        var count = function () { ++clicks }
        CentralManager.unhandledMouseClick.connect(count)
        mouseClick(window.contentItem, 10, window.height - 10)
        CentralManager.unhandledMouseClick.disconnect(count)
        verify(CentralManager.searchPanelMinimized)
        compare(clicks, 1)
        CentralManager.showSearchPanel = false
    }
}
