import QtQuick 2.12
import QtTest 1.2
import QtQuick.Window 2.12
import "qrc:///qml/singletons"

// What the generation dialogs' tests share: a dialog document created over a stand-in
// base that records its closing, with a helper that records the writes.
TestCase {
    id: test

    property var dialog: null
    property var helper: null
    property int closeCount: 0
    property var alerts: []

    when: windowShown

    // A window of its own, so the parts are on screen and take clicks.
    Window {
        width: 800
        height: 600
        visible: true
        Item { id: area; anchors.fill: parent }
    }

    Component { id: helperComponent; RecordingHelper {} }

    QtObject {
        id: stubBase
        function close() { test.closeCount += 1 }
    }

    Connections {
        target: CentralManager
        function onShowAlert(title, message) { test.alerts = test.alerts.concat([{ title: title, message: message }]) }
    }

    // prepare, when given, changes the reopened project before the dialog is made;
    // expectedPictures may be a function, asked after that.
    function createDialog(document, expectedPictures, prepare) {
        verify(fixture.reopen())
        if (prepare)
            prepare()
        if (typeof expectedPictures === "function")
            expectedPictures = expectedPictures()
        closeCount = 0
        alerts = []
        helper = helperComponent.createObject(test, { expectedPictures: expectedPictures || [] })
        var component = Qt.createComponent("qrc:///qml/" + document)
        compare(component.status, Component.Ready, component.errorString())
        dialog = component.createObject(area, { dialogBase: stubBase, helper: helper })
        verify(dialog)
        return dialog
    }

    function cleanup() {
        if (dialog)
            dialog.destroy()
        dialog = null
        // The stand-in helper never hands the folders to a viewer, which would delete them.
        if (CentralManager.reportOutputFolder !== "")
            appHelper.deleteFolder(CentralManager.reportOutputFolder)
        if (CentralManager.wordCloudOutputFolder !== "")
            appHelper.deleteFolder(CentralManager.wordCloudOutputFolder)
        CentralManager.generateHierarchyViews = false
        CentralManager.generateOverlapViews = false
        CentralManager.reportOutputFolder = ""
        CentralManager.wordCloudOutputFolder = ""
        CentralManager.reportCriteria = null
        wait(0)
    }

    function writes(name) {
        return helper.calls.filter(function (call) { return call.name === name })
    }
}
