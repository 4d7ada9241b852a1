import QtQuick 2.12
import "../../report"
import "../../singletons"

// Draws the report's pictures into the report folder's "data" directory, then has the
// helper write the report and show it. The host deletes the folder when this closes.
FocusScope {
    id: dialog

    property var dialogBase: null
    // The application helper; tests hand in one that records what it is asked.
    property var helper: appHelper
    readonly property alias generator: generator
    readonly property string reportFolder: CentralManager.reportOutputFolder

    anchors.fill: parent

    function __close() {
        // A cancelled generation stops the data writing before its folder goes.
        if (helper.cancelReportData)
            helper.cancelReportData()
        CentralManager.reportCriteria = null
        if (dialogBase)
            dialogBase.close()
    }

    function __finish() {
        var criteria = CentralManager.reportCriteria ? CentralManager.reportCriteria : []
        var written = helper.writeReportData(reportFolder, criteria,
                                                CentralManager.generateHierarchyViews,
                                                CentralManager.generateOverlapViews)
        // Missing pictures are told first: they also explain a report that could not
        // be written into the same folder.
        if (generator.grabsFailed > 0) {
            CentralManager.showAlert(qsTr("Report Error"),
                                     qsTr("%1 of %2 report pictures could not be saved.\n\nOutput path: %3")
                                     .arg(generator.grabsFailed).arg(generator.grabsTried).arg(reportFolder))
        } else if (!written) {
            CentralManager.showAlert(qsTr("Report Error"),
                                     qsTr("Failed to write report. Please make sure you have write permissions. "
                                          + "Alternatively try a different folder.\n\nOutput path: %1").arg(reportFolder))
        }
        __close()
    }

    ReportPixmapGenerator {
        id: generator
        helper: dialog.helper
        documentsFolder: Qt.resolvedUrl("../../")
        onProgress: {
            panel.percent = percent
            panel.status = status
        }
        onCompleted: {
            if (cancelled)
                dialog.__close()
            else
                dialog.__finish()
        }
    }

    GenerationProgressPanel {
        id: panel
        title: qsTr("Generating Report...")
        onCancelClicked: generator.cancel()
    }

    Timer {
        id: startDelay
        interval: 500
        onTriggered: generator.step = 1
    }

    Component.onCompleted: {
        generator.outputFolder = reportFolder + "/data"
        // The data is written on a worker while the pictures are drawn; __finish waits
        // for it. A helper without the call writes it all in __finish.
        if (helper.startReportData)
            helper.startReportData(reportFolder, CentralManager.reportCriteria ? CentralManager.reportCriteria : [],
                                   CentralManager.generateHierarchyViews, CentralManager.generateOverlapViews)
        startDelay.start()
    }
}
