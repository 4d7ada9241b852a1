import QtQuick 2.12
import VelkaroDialogs 1.0
import "../singletons"
import "../Utils.js" as Utils
import "../dialogs/OpenFile/RecentFiles.js" as RecentFiles

// Saves a copy of the project: the whole project (which then becomes the open one), its
// structure only, or its sources only.
VelkaroFileDialog {
    id: dialog

    readonly property int saveAs: 1
    readonly property int structureOnly: 2
    readonly property int sourcesOnly: 3
    property int mode: saveAs

    function openFor(newMode) {
        mode = newMode
        open()
    }

    // A failure names what failed in the status bar, and in an alert with the store's
    // reason, so it is never missed. Saving as never replaces a file: a name that exists is
    // refused with a message that says so.
    function save(path) {
        var saved, message
        if (mode === structureOnly) {
            saved = bzxFile.exportBZXStructure(path)
            message = qsTr("An error occurred while exporting BZX structure.")
        } else if (mode === sourcesOnly) {
            saved = bzxFile.exportBZXSources(path)
            message = qsTr("An error occurred while exporting BZX file with sources.")
        } else {
            saved = bzxFile.saveAs(path)
            message = qsTr("An error occurred while making file copy.")
        }
        if (saved) {
            // The copy is the project now open: listed first, as an opened project is, so
            // that the later work is found where it is.
            if (mode === saveAs)
                RecentFiles.remember(bzxFile.filePath, dialog)
            return true
        }
        CentralManager.showStatusMessage(message, 10000)
        var reason = bzxFile.getLastWriteError()
        CentralManager.showAlert(mode === saveAs ? qsTr("Save Error") : qsTr("Export Error"),
                                 reason !== "" ? message + "\n" + reason : message)
        return false
    }

    title: qsTr("Save as...")
    nameFilters: [qsTr("BZX Files (*.BZX *.bzx)")]
    selectExisting: false
    onAccepted: save(Utils.filePathFromUrl(fileUrl))
}
