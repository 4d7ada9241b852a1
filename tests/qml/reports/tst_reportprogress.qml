import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/views/quotes"

GenerationTestCase {
    id: test
    name: "ReportProgress"

    readonly property var canvasPictures: [
        "main_canvas_default.png", "main_canvas_default_num.png",
        "main_canvas_alpha_asc.png", "main_canvas_alpha_asc_num.png",
        "main_canvas_alpha_desc.png", "main_canvas_alpha_desc_num.png",
        "main_canvas_time_asc.png", "main_canvas_time_asc_num.png",
        "main_canvas_time_desc.png", "main_canvas_time_desc_num.png"
    ]

    SignalSpy { id: progressSpy; signalName: "progress" }

    function startReport(expected, prepare) {
        CentralManager.reportOutputFolder = appHelper.createReportFolder()
        verify(CentralManager.reportOutputFolder !== "")
        var dialog = createDialog("dialogs/ReportDialogs/ReportProgressDialogImplementation.qml", expected, prepare)
        helper.generator = dialog.generator
        progressSpy.target = dialog.generator
        progressSpy.clear()
        return dialog
    }

    // The centre of a circle at its automatic place on the picture (scale 1.6).
    function autoCentre(row, count) {
        var p = CentralManager.getAutoposition(row, count)
        return Qt.point(p.x * 1.6, p.y * 1.6)
    }

    function test_tenCanvasPicturesWithPreferencesOff() {
        var dialog = startReport(canvasPictures.concat(["hierarchy_1.png", "overlap_1.png"]))
        compare(dialog.generator.totalSteps, 10)
        tryCompare(test, "closeCount", 1, generousWait)
        compare(writes("writeReportData").length, 1)
        compare(helper.picturesAtWrite, canvasPictures)

        // The canvas's own circles, Trust (1) and Doubt (2) at the top level: at their
        // stored places first, then in the automatic places of each order.
        var states = helper.canvasStates
        compare(states.map(function (state) { return state.file }), canvasPictures)
        for (var i = 0; i < states.length; ++i) {
            var circles = {}
            states[i].circles.forEach(function (circle) { circles[circle.zelbiId] = circle })
            compare(Object.keys(circles).sort(), ["1", "2"], states[i].file)
            compare(circles[1].title + "," + circles[2].title, "Trust,Doubt", states[i].file)
            compare(circles[1].counts, states[i].file.indexOf("_num") > 0, states[i].file)
            var first = null
            if (states[i].file.indexOf("alpha_asc") > 0)
                first = circles[2]
            else if (states[i].file.indexOf("alpha_desc") > 0)
                first = circles[1]
            if (first !== null) {
                var place = autoCentre(0, 2)
                fuzzyCompare(first.x, place.x, 0.5)
                fuzzyCompare(first.y, place.y, 0.5)
            }
        }
        fuzzyCompare(states[0].circles.filter(function (c) { return c.zelbiId === 1 })[0].x, 140 * 1.6, 0.5)
        fuzzyCompare(states[0].circles.filter(function (c) { return c.zelbiId === 1 })[0].y, 105 * 1.6, 0.5)
        var last = progressSpy.signalArguments[progressSpy.count - 1]
        compare(last[0], 100)
        compare(progressSpy.signalArguments[0][1], "Generating main canvas views...")
        compare(alerts.length, 0)
        compare(CentralManager.reportCriteria, null)
        verify(CentralManager.animationsOn, "animations are back on after the report")
    }

    function test_criteriaAndPreferencesReachTheReport() {
        CentralManager.reportCriteria = [{ level: 0, value: "Ann", operator: "=", junctionOperator: " AND",
                                           propertyName: "Highlight Author", property: "HA", propertyType: "HA" }]
        var dialog = startReport([])
        tryCompare(test, "closeCount", 1, generousWait)
        var call = writes("writeReportData")[0]
        compare(call.criteria.length, 1)
        compare(call.criteria[0].value, "Ann")
        compare(call.hierarchy, false)
        compare(call.overlap, false)
        compare(CentralManager.reportCriteria, null)
    }

    // The program's own hierarchy and overlap views, each given its zelbi: the ten canvas
    // pictures, then a pair per view, each drawn without touching the right column; every
    // overlap picture starts from the same angle.
    function test_realViewsDrawTheirPictures() {
        CentralManager.generateHierarchyViews = true
        CentralManager.generateOverlapViews = true
        var hierarchyIds = []
        var overlapIds = []
        var dialog = startReport(function () {
            hierarchyIds = bzxFile.zelbiIdsForZelbisWithChildren()
            overlapIds = bzxFile.zelbiIdsForZelbisWithOverlaps()
            var expected = canvasPictures.slice()
            for (var i = 0; i < hierarchyIds.length; ++i)
                expected.push("hierarchy_" + hierarchyIds[i] + ".png", "hierarchy_" + hierarchyIds[i] + "_num.png")
            for (var j = 0; j < overlapIds.length; ++j)
                expected.push("overlap_" + overlapIds[j] + ".png", "overlap_" + overlapIds[j] + "_num.png")
            return expected
        }, function () {
            // Doubt coded inside Trust's span: the two overlap.
            var highlight = instantiator.highlight()
            highlight.zelbiId = 2
            highlight.sourceId = bzxFile.sources()[0].sourceId
            highlight.questionId = 1
            highlight.start = 10
            highlight.length = 4
            undoManager.addHighlight(highlight)
            // A child for Doubt: two zelbis with children.
            var childId = Number(bzxFile.nextZelbiId())
            undoManager.addZelbi({ x: 300, y: 300, title: "Worry" })
            var child = bzxFile.zelbi(childId)
            child.parentZelbiId = 2
            undoManager.updateZelbi(child)
            ZelbiQuotes.publish(["untouched"], [99])
        })
        compare(hierarchyIds.map(Number).sort(), [1, 2])
        compare(overlapIds.length, 2)
        compare(dialog.generator.totalSteps, 14)
        tryCompare(test, "closeCount", 1, 60000)
        compare(alerts.length, 0)
        compare(helper.picturesAtWrite, helper.expectedPictures)
        compare(helper.picturesAtWrite.length, 18)
        compare(writes("writeReportData")[0].hierarchy, true)
        compare(writes("writeReportData")[0].overlap, true)

        var states = helper.viewStates
        compare(states.map(function (state) { return state.file }), helper.expectedPictures.slice(10))
        for (var k = 0; k < states.length; ++k) {
            var state = states[k]
            var id = Number(state.file.split("_")[1].split(".")[0])
            compare(state.mainZelbiId, id, state.file)
            compare(state.showNumberOfCodings, state.file.indexOf("_num") > 0, state.file)
            verify(state.noBindings, state.file)
            if (state.file.indexOf("hierarchy_") === 0)
                compare(state.rows, 2, "the zelbi and its child")
            else if (state.file.indexOf("_num") < 0)
                compare(state.startAngle, 0, state.file)
        }
        var phases = progressSpy.signalArguments.map(function (args) { return args[1] })
        verify(phases.indexOf("Generating hierarchy views...") >= 0)
        verify(phases.indexOf("Generating overlap views...") >= 0)
        compare(progressSpy.signalArguments[progressSpy.count - 1][0], 100)
        compare(ZelbiQuotes.partialAnswers, ["untouched"])
        compare(CentralManager.showHierarchyViewForZelbi, -1)
        ZelbiQuotes.clear()
    }

    // A view that is not in the bundle yet is skipped: the report still comes.
    function test_missingViewIsSkipped() {
        CentralManager.generateHierarchyViews = true
        var dialog = startReport(["hierarchy_1.png"])
        dialog.generator.hierarchyDocument = "views/NoSuchView.qml"
        tryCompare(test, "closeCount", 1, generousWait)
        compare(writes("writeReportData").length, 1)
        compare(helper.picturesAtWrite, [])
    }

    function test_cancelDuringCanvasSteps() {
        var dialog = startReport(canvasPictures)
        tryVerify(function () { return dialog.generator.step >= 2 }, generousWait)
        mouseClick(findChild(dialog, "cancelButton"))
        compare(closeCount, 1)
        compare(dialog.generator.step, 0)
        wait(300)
        compare(writes("writeReportData").length, 0)
        compare(closeCount, 1)
        verify(CentralManager.animationsOn)
    }

    // Pictures that cannot be saved are counted: the report is still shown and the alert
    // says how many are missing.
    function test_unsavablePicturesAreCounted() {
        var folder = appHelper.createReportFolder()
        CentralManager.reportOutputFolder = folder
        verify(fixture.writeTextFile(folder + "/data", "in the way"))
        createDialog("dialogs/ReportDialogs/ReportProgressDialogImplementation.qml", [])
        tryCompare(test, "closeCount", 1, generousWait)
        compare(writes("writeReportData").length, 1)
        compare(alerts.length, 1)
        compare(alerts[0].title, "Report Error")
        compare(alerts[0].message, "10 of 10 report pictures could not be saved.\n\nOutput path: " + folder)
    }
}
