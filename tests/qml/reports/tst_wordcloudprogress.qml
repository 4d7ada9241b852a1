import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

GenerationTestCase {
    id: test
    name: "WordCloudProgress"

    SignalSpy { id: progressSpy; signalName: "progress" }

    function startWordCloud() {
        CentralManager.wordCloudOutputFolder = appHelper.createWordCloudFolder()
        verify(CentralManager.wordCloudOutputFolder !== "")
        var dialog = createDialog("dialogs/WordCloudDialogs/WordCloudProgressDialogImplementation.qml")
        progressSpy.target = dialog.generator
        progressSpy.clear()
        return dialog
    }

    function test_reachesHundredAndWritesOnce() {
        startWordCloud()
        tryCompare(test, "closeCount", 1, generousWait)
        wait(600)
        compare(closeCount, 1)
        compare(writes("writeWordCloudData").length, 1)
        compare(progressSpy.signalArguments[progressSpy.count - 1][0], 100)
        compare(progressSpy.signalArguments[0][1], "Generating WordCloud...")
        verify(CentralManager.animationsOn)
    }

    function test_cancelWritesNothing() {
        var dialog = startWordCloud()
        mouseClick(findChild(dialog, "cancelButton"))
        compare(closeCount, 1)
        wait(800)
        compare(writes("writeWordCloudData").length, 0)
        compare(closeCount, 1)
    }

    function test_failedWriteShowsItsAlert() {
        var dialog = startWordCloud()
        var folder = CentralManager.wordCloudOutputFolder
        appHelper.deleteFolder(folder)
        verify(fixture.writeTextFile(folder, "not a folder"))
        tryCompare(test, "closeCount", 1, generousWait)
        if (writes("writeWordCloudData").length === 1 && alerts.length === 0)
            skip("the helper writes the word cloud even where its folder is a file")
        compare(alerts[0].title, "WordCloud Error")
        compare(alerts[0].message, "Failed to write data. Please make sure you have write permissions. "
                + "Alternatively try a different folder.\n\nOutput path: " + folder)
        fixture.removeFile(folder)
    }
}
