import QtQuick 2.12
import QtQuick.Layouts 1.12
import "../../OpenFile"
import "../../../singletons"

// The first page of the merge: the master project and the projects merged into it.
ColumnLayout {
    id: page

    property var master: []
    property var projects: []
    property string errorText

    signal chooseMasterRequested()
    signal addRequested()
    signal removeRequested(var entry)
    signal nextRequested()
    signal cancelRequested()

    spacing: ApplicationStyle.default_margin

    DialogLabel {
        text: qsTr("Merge Projects")
        font.pixelSize: ApplicationStyle.dialog_header_font_size
    }

    DialogLabel { text: qsTr("Master project:") }
    RowLayout {
        Layout.fillWidth: true
        spacing: ApplicationStyle.default_margin
        ProjectList {
            objectName: "masterList"
            Layout.fillWidth: true
            Layout.preferredHeight: Units.dp(34)
            entries: page.master
            selectable: false
            placeholder: qsTr("Select a Master Project")
        }
        DialogButton {
            objectName: "setMasterButton"
            text: page.master.length > 0 ? qsTr("Change Master Project") : qsTr("Set Master Project")
            onClicked: page.chooseMasterRequested()
        }
    }

    DialogLabel { text: qsTr("Projects to merge:") }
    ProjectList {
        id: projectList
        objectName: "mergeList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        entries: page.projects
        placeholder: qsTr("Add Projects to Merge")
        onEntryDoubleClicked: page.removeRequested(entry)
    }
    RowLayout {
        spacing: ApplicationStyle.default_margin
        DialogButton {
            objectName: "addProjectButton"
            text: qsTr("Add Project")
            onClicked: page.addRequested()
        }
        DialogButton {
            objectName: "removeProjectButton"
            text: qsTr("Remove from list")
            enabled: page.projects.length > 0
            onClicked: {
                var index = Math.max(0, Math.min(projectList.currentIndex, page.projects.length - 1))
                page.removeRequested(page.projects[index])
            }
        }
    }

    DialogLabel {
        objectName: "mergeErrorLine"
        Layout.fillWidth: true
        color: "red"
        text: page.errorText
    }

    RowLayout {
        Layout.alignment: Qt.AlignRight
        spacing: ApplicationStyle.default_margin
        DialogButton {
            objectName: "cancelButton"
            text: qsTr("Cancel")
            onClicked: page.cancelRequested()
        }
        DialogButton {
            objectName: "nextButton"
            text: qsTr("Next")
            enabled: page.master.length > 0 && page.projects.length > 0
            onClicked: page.nextRequested()
        }
    }
}
