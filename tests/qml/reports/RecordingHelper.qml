import QtQuick 2.12

// Stands in for the application helper in the generation dialogs: forwards every call to
// the real one and records the writes, with which pictures were in the folder by then.
QtObject {
    property var calls: []
    property var picturesAtWrite: []
    // The pictures to look for when the report is written.
    property var expectedPictures: []

    // The generator whose hierarchy and overlap views are noted at each of their grabs.
    property var generator: null
    // Per view picture: {file, mainZelbiId, showNumberOfCodings, noBindings, startAngle, rows}.
    property var viewStates: []
    // Per canvas picture: {file, circles: [{zelbiId, title, counts, x, y}]}, x and y the
    // circle's centre on the surface.
    property var canvasStates: []

    function createPath(path) { return appHelper.createPath(path) }

    function saveGrabbedItem(result, path) {
        var file = path.substring(path.lastIndexOf("/") + 1)
        var holder = !generator ? null : file.indexOf("hierarchy_") === 0 ? generator.hierarchyHolder
                                       : file.indexOf("overlap_") === 0 ? generator.overlapHolder : null
        if (generator && file.indexOf("main_canvas_") === 0) {
            var surface = generator.canvasSurface
            var circles = []
            for (var i = 0; i < surface.count; ++i) {
                var circle = surface.circleAt(i)
                if (circle)
                    circles.push({ zelbiId: circle.zelbiId, title: circle.title, counts: circle.showNumberOfCodings,
                                   x: circle.x + circle.scaledR, y: circle.y + circle.scaledR })
            }
            canvasStates = canvasStates.concat([{ file: file, circles: circles }])
        }
        if (holder && holder.view) {
            var view = holder.view
            viewStates = viewStates.concat([{ file: file, mainZelbiId: view.mainZelbiId,
                                              showNumberOfCodings: view.showNumberOfCodings,
                                              noBindings: view.noBindings, startAngle: view.__startAngle,
                                              rows: view.model.rowCount() }])
        }
        return appHelper.saveGrabbedItem(result, path)
    }

    function writeReportData(folder, criteria, hierarchy, overlap) {
        var present = []
        for (var i = 0; i < expectedPictures.length; ++i) {
            if (fixture.fileExists(folder + "/data/" + expectedPictures[i]))
                present.push(expectedPictures[i])
        }
        picturesAtWrite = present
        calls = calls.concat([{ name: "writeReportData", folder: folder, criteria: criteria,
                                hierarchy: hierarchy, overlap: overlap }])
        return appHelper.writeReportData(folder, criteria, hierarchy, overlap)
    }

    function startReportData(folder, criteria, hierarchy, overlap) {
        calls = calls.concat([{ name: "startReportData", folder: folder, criteria: criteria,
                                hierarchy: hierarchy, overlap: overlap }])
        return appHelper.startReportData(folder, criteria, hierarchy, overlap)
    }

    function cancelReportData() {
        appHelper.cancelReportData()
    }

    function writeWordCloudData(folder) {
        calls = calls.concat([{ name: "writeWordCloudData", folder: folder }])
        return appHelper.writeWordCloudData(folder)
    }
}
