import QtQuick 2.12
import VelkaroDialogs 1.0
import "../singletons"
import "../Utils.js" as Utils

// Chooses the folder the spreadsheet export writes its files into.
VelkaroFileDialog {
    id: dialog

    function exportTo(path) {
        if (!appHelper.isDirectoryWritable(path)) {
            CentralManager.showAlert(qsTr("Export Error"),
                                     qsTr("The selected CSV export output directory is not writable.\n\nDirectory: %1").arg(path))
            return false
        }
        if (!bzxFile.exportAsCSV(path)) {
            CentralManager.showAlert(qsTr("Export Error"), qsTr("An error occurred during CSV export!"))
            return false
        }
        return true
    }

    title: qsTr("Select CSV export folder.")
    selectFolder: true
    selectExisting: true
    onAccepted: exportTo(Utils.filePathFromUrl(fileUrl))
}
