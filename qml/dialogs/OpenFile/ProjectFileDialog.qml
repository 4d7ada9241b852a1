import QtQuick 2.12
import VelkaroDialogs 1.0

// The file dialog of the open dialog, shown as soon as it is made: it picks a project to
// open (or a QDPX archive to import), or the path of a project to create.
VelkaroFileDialog {
    id: fileDialog

    property bool createProject: false

    signal chosen(url fileUrl, bool createProject)
    signal dismissed()

    title: createProject ? qsTr("Create New Project") : qsTr("Open Existing Project")
    nameFilters: createProject
                 ? [qsTr("Zelbi Files (*.bzx *.BZX)")]
                 : [qsTr("Zelbi Files (*.bzx *.BZX)"), qsTr("QDPX archives (*.QDPX *qdpx)")]
    selectExisting: !createProject
    selectMultiple: false
    selectFolder: false

    onAccepted: chosen(fileUrl, createProject)
    onRejected: dismissed()

    Component.onCompleted: open()
}
