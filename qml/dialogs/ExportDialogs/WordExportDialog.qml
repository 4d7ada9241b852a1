import QtQuick 2.12
import VelkaroDialogs 1.0
import "../../singletons"

// The Word export's file dialog: one document of all sources (mode 1), or one document
// per source into a chosen folder (mode 2). It opens as soon as it is loaded; either
// answer hands the request back.
VelkaroFileDialog {
    id: dialog

    readonly property int mode: CentralManager.showExportDOCXDialog
    readonly property bool separateSources: mode === 2

    function exportTo(url) {
        var exported = separateSources ? appHelper.exportDocxWithSeparateSources(url)
                                       : appHelper.exportDocx(url)
        if (!exported) {
            var message = qsTr("Failed to export to Word document!")
            CentralManager.showStatusMessage(message, 10000)
            CentralManager.showAlert(qsTr("Export Error"), message)
        }
        return exported
    }

    function finish() {
        CentralManager.showExportDOCXDialog = 0
    }

    title: qsTr("Export to Word (*.docx)")
    nameFilters: separateSources ? ["*"] : [qsTr("Word Files (*.docx *.DOCX)")]
    selectExisting: separateSources
    selectFolder: separateSources
    // Export before the request is handed back, which unloads this dialog.
    onAccepted: {
        exportTo(fileUrl)
        finish()
    }
    onRejected: finish()
    Component.onCompleted: open()
}
