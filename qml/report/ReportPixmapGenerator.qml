import QtQuick 2.12
import Velkaro 1.4
import "../singletons"
import "ReportCanvasSteps.js" as Steps
import "../views/OverlapGeometry.js" as OverlapGeometry

// Draws the pictures of a report off screen with the views the user sees and saves them
// into outputFolder: ten canvas pictures, then two per hierarchy zelbi and two per overlap
// zelbi. Failed grabs are counted, so the dialog can tell the user what is missing.
Item {
    id: generator

    property string outputFolder: ""
    // The application helper; tests hand in one that records what it is asked.
    property var helper: appHelper
    property int step: 0
    property bool cancelled: false
    property url documentsFolder: Qt.resolvedUrl("../")
    property string hierarchyDocument: "views/ZelbiHierarchyView.qml"
    property string overlapDocument: "views/ZelbiOverlapView.qml"
    readonly property var hierarchyZelbis: CentralManager.generateHierarchyViews
                                           ? bzxFile.zelbiIdsForZelbisWithChildren() : []
    readonly property var zelbisWithOverlaps: CentralManager.generateOverlapViews
                                              ? bzxFile.zelbiIdsForZelbisWithOverlaps() : []
    readonly property int mainCanvasSteps: Steps.steps.length
    readonly property int totalSteps: mainCanvasSteps + hierarchyZelbis.length + zelbisWithOverlaps.length
    // Grabs tried and grabs that could not be saved, for the failure alert.
    property int grabsTried: 0
    property int grabsFailed: 0
    // What holds the canvas, the hierarchy and the overlap view of the current step.
    readonly property alias canvasSurface: canvas
    readonly property alias hierarchyHolder: hierarchyView
    readonly property alias overlapHolder: overlapView

    signal progress(int percent, string status)
    signal completed(bool cancelled)

    width: 2000
    height: 1200
    visible: false

    function cancel() {
        cancelled = true
        step = 0
        CentralManager.animationsOn = true
        completed(true)
    }

    function filePath(name) {
        return outputFolder + "/" + name
    }

    // Grabs item into the output folder and calls done() once the picture is saved or the
    // grab is given up. A grab that cannot start counts as failed; the flow goes on.
    function grabInto(item, fileName, done) {
        if (cancelled)
            return
        grabsTried += 1
        var started = item.grabToImage(function (result) {
            if (generator.cancelled)
                return
            if (!generator.helper.saveGrabbedItem(result, generator.filePath(fileName))) {
                generator.grabsFailed += 1
                console.warn("Report picture could not be saved:", fileName)
            }
            done()
        }, Qt.size(item.width, item.height))
        if (!started) {
            grabsFailed += 1
            console.warn("Report picture could not be grabbed:", fileName)
            Qt.callLater(done)
        }
    }

    function __phaseText() {
        if (step <= mainCanvasSteps)
            return qsTr("Generating main canvas views...")
        if (step <= mainCanvasSteps + hierarchyZelbis.length)
            return qsTr("Generating hierarchy views...")
        return qsTr("Generating overlap views...")
    }

    function __advance() {
        if (!cancelled && step > 0)
            step += 1
    }

    onOutputFolderChanged: {
        if (outputFolder !== "")
            helper.createPath(outputFolder)
    }

    onStepChanged: {
        CentralManager.animationsOn = !(step >= 1 && step <= totalSteps)
        if (step > 0 && step % 10 === 0)
            gc()
        if (step > 0 && step <= totalSteps)
            progress(Math.round(step / totalSteps * 100), __phaseText())
        if (step > totalSteps) {
            step = 0
            completed(false)
            return
        }
        if (step >= 1 && step <= mainCanvasSteps) {
            var settings = Steps.steps[step - 1]
            canvasModel.sortType = settings.sortType
            canvas.showCounts = settings.counts
            canvas.forceAutoArrange = step >= 3
            canvasWait.restart()
        } else if (step > mainCanvasSteps && step <= mainCanvasSteps + hierarchyZelbis.length) {
            __startView(hierarchyView, hierarchyZelbis[step - mainCanvasSteps - 1])
        } else if (step > mainCanvasSteps + hierarchyZelbis.length && step <= totalSteps) {
            // Every overlap picture starts turning from 0, whatever views were open before.
            OverlapGeometry.resetLastAngle()
            __startView(overlapView, zelbisWithOverlaps[step - mainCanvasSteps - hierarchyZelbis.length - 1])
        }
    }

    function __startView(view, zelbiId) {
        view.zelbiId = zelbiId
        view.start()
    }

    ZelbiProxyModel {
        id: canvasModel
        parentZelbiId: -1
    }

    ReportCanvasSurface {
        id: canvas
        model: canvasModel
        folder: generator.documentsFolder
    }

    // Polls until every circle of the surface is complete, then grabs the current step.
    Timer {
        id: canvasWait
        interval: 20
        repeat: true
        onTriggered: {
            if (generator.cancelled || generator.step < 1 || generator.step > generator.mainCanvasSteps) {
                stop()
                return
            }
            if (!canvas.ready)
                return
            stop()
            generator.grabInto(canvas, Steps.steps[generator.step - 1].file, generator.__advance)
        }
    }

    ReportViewGrab {
        id: hierarchyView
        width: 2000
        height: 2000
        margins: Units.dp(50)
        document: generator.hierarchyDocument
        prefix: "hierarchy"
        folder: generator.documentsFolder
        grabber: generator
        onFinished: generator.__advance()
    }

    ReportViewGrab {
        id: overlapView
        width: 1000
        height: 1000
        document: generator.overlapDocument
        prefix: "overlap"
        folder: generator.documentsFolder
        grabber: generator
        onFinished: generator.__advance()
    }
}
