import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

// The report run as the main window runs it: the host shows the dialog while the output
// folder is set, the window stays locked meanwhile, and the folder is gone afterwards.
TestCase {
    id: test
    name: "ReportLifecycle"
    when: windowShown

    property var window: null

    function init() {
        verify(fixture.reopen())
        CentralManager.showOpenFileDialog = false
        var component = Qt.createComponent("qrc:///qml/MainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null, { showFirstTimeIntro: false })
        verify(window)
        window.show()
    }

    function cleanup() {
        window.destroy()
        window = null
        wait(50)
    }

    function test_reportFolderIsGoneAfterwards() {
        var folder = appHelper.createReportFolder()
        verify(fixture.fileExists(folder))
        CentralManager.reportOutputFolder = folder
        tryCompare(window.secondDialogHost, "activeName", "reportProgress", generousWait)
        tryCompare(CentralManager, "reportOutputFolder", "", generousWait)
        tryCompare(window.secondDialogHost, "item", null, generousWait)
        verify(!fixture.fileExists(folder), "the report folder is deleted")
    }

    function test_wordCloudFolderIsGoneAfterwards() {
        var folder = appHelper.createWordCloudFolder()
        CentralManager.wordCloudOutputFolder = folder
        tryCompare(window.secondDialogHost, "activeName", "wordCloudProgress", generousWait)
        tryCompare(CentralManager, "wordCloudOutputFolder", "", generousWait)
        verify(!fixture.fileExists(folder), "the word-cloud folder is deleted")
    }
}
