import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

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

    function startReport(expected) {
        CentralManager.reportOutputFolder = appHelper.createReportFolder()
        verify(CentralManager.reportOutputFolder !== "")
        var dialog = createDialog("dialogs/ReportDialogs/ReportProgressDialogImplementation.qml", expected)
        progressSpy.target = dialog.generator
        progressSpy.clear()
        return dialog
    }

    function test_tenCanvasPicturesWithPreferencesOff() {
        var dialog = startReport(canvasPictures.concat(["hierarchy_1.png", "overlap_1.png"]))
        compare(dialog.generator.totalSteps, 10)
        tryCompare(test, "closeCount", 1, 30000)
        compare(writes("writeReportData").length, 1)
        compare(helper.picturesAtWrite, canvasPictures)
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
        tryCompare(test, "closeCount", 1, 30000)
        var call = writes("writeReportData")[0]
        compare(call.criteria.length, 1)
        compare(call.criteria[0].value, "Ann")
        compare(call.hierarchy, false)
        compare(call.overlap, false)
        compare(CentralManager.reportCriteria, null)
    }

    // The fixture has one zelbi with children (Trust): with the preference on, it gets a
    // picture without and one with counts.
    function test_hierarchyPicturesPerZelbiWithChildren() {
        CentralManager.generateHierarchyViews = true
        var ids = bzxFile.zelbiIdsForZelbisWithChildren()
        verify(ids.length > 0)
        var expected = []
        for (var i = 0; i < ids.length; ++i)
            expected.push("hierarchy_" + ids[i] + ".png", "hierarchy_" + ids[i] + "_num.png")
        var dialog = startReport(expected)
        dialog.generator.hierarchyDocument = Qt.resolvedUrl("StandInView.qml")
        compare(dialog.generator.totalSteps, 10 + ids.length)
        tryCompare(test, "closeCount", 1, 30000)
        compare(helper.picturesAtWrite, expected)
        compare(writes("writeReportData")[0].hierarchy, true)
        var phases = progressSpy.signalArguments.map(function (args) { return args[1] })
        verify(phases.indexOf("Generating hierarchy views...") >= 0)
    }

    // A view that is not in the bundle yet is skipped: the report still comes.
    function test_missingViewIsSkipped() {
        CentralManager.generateHierarchyViews = true
        var dialog = startReport(["hierarchy_1.png"])
        dialog.generator.hierarchyDocument = "views/NoSuchView.qml"
        tryCompare(test, "closeCount", 1, 30000)
        compare(writes("writeReportData").length, 1)
        compare(helper.picturesAtWrite, [])
    }

    function test_cancelDuringCanvasSteps() {
        var dialog = startReport(canvasPictures)
        tryVerify(function () { return dialog.generator.step >= 2 }, 10000)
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
        tryCompare(test, "closeCount", 1, 30000)
        compare(writes("writeReportData").length, 1)
        compare(alerts.length, 1)
        compare(alerts[0].title, "Report Error")
        compare(alerts[0].message, "10 of 10 report pictures could not be saved.\n\nOutput path: " + folder)
    }
}
