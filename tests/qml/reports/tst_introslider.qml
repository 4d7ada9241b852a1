import QtQuick 2.12
import QtTest 1.2
import Qt.labs.settings 1.0
import "qrc:///qml/singletons"
import "../support/Contrast.js" as Contrast

TestCase {
    id: test
    name: "IntroSlider"
    when: windowShown

    property var window: null
    readonly property var host: window ? window.firstDialogHost : null
    readonly property var slider: host && host.item ? host.item.implementation : null

    function writeShowIntro(value) {
        var settings = Qt.createQmlObject("import Qt.labs.settings 1.0; Settings { property bool showFirstTimeIntro: true }",
                                          test)
        settings.showFirstTimeIntro = value
        settings.destroy()
        wait(0)
    }

    function createWindow() {
        CentralManager.showOpenFileDialog = false
        var component = Qt.createComponent("qrc:///qml/MainWindow.qml")
        compare(component.status, Component.Ready, component.errorString())
        window = component.createObject(null)
        verify(window)
        window.show()
    }

    function destroyWindow() {
        window.destroy()
        window = null
        wait(50)
    }

    function cleanup() {
        if (window)
            destroyWindow()
        CentralManager.showIntroSlider = false
    }

    function waitForSlider() {
        tryVerify(function () { return slider !== null && slider !== undefined }, generousWait, "the introduction appears")
        compare(host.activeName, "introSlider")
        tryCompare(host.item, "opacity", 1, generousWait)
        tryCompare(slider, "opacity", 1, generousWait)
    }

    function test_stepsStayInRange() {
        writeShowIntro(true)
        createWindow()
        waitForSlider()
        compare(slider.currentStep, 0)
        mouseClick(findChild(slider, "previousButton"))
        compare(slider.currentStep, 0)
        for (var i = 0; i < 12; ++i)
            mouseClick(findChild(slider, "nextButton"))
        compare(slider.currentStep, 8)
        tryCompare(findChild(slider, "heading"), "text", "Return to Main View", generousWait)
        mouseClick(findChild(slider, "stepButton3"))
        compare(slider.currentStep, 2)
        tryCompare(findChild(slider, "heading"), "text", "Browse Sources", generousWait)
    }

    // The way out of the introduction can be seen on its black page.
    function test_closeIsReadable() {
        writeShowIntro(true)
        createWindow()
        waitForSlider()
        var label = findChild(slider, "closeButton").children[0]
        compare(label.text, "Close")
        var ratio = Contrast.ofText(label, slider.color)
        verify(ratio >= 4.5, "\"Close\" has a contrast of " + ratio.toFixed(2))
    }

    function test_closedStaysAwayUntilAskedFor() {
        writeShowIntro(true)
        createWindow()
        waitForSlider()
        mouseClick(findChild(slider, "closeButton"))
        tryCompare(host, "item", null, generousWait)
        compare(window.showFirstTimeIntro, false)
        destroyWindow()

        // The next start keeps it away.
        createWindow()
        wait(300)
        compare(host.activeName, "")
        // "Show Introduction" brings it back.
        CentralManager.showIntroSlider = true
        waitForSlider()
        mouseClick(findChild(slider, "closeButton"))
        tryCompare(host, "item", null, generousWait)
        compare(CentralManager.showIntroSlider, false)
    }
}
