import QtQuick 2.12
import QtQuick.Layouts 1.12
import "../../common"
import "../../singletons"

// The main panel of the open dialog: the recent projects (open mode) or the new
// project's password and type (new mode), the author, the error line and the buttons.
DialogInnerBackground {
    id: panel
    objectName: "openDialogPanel"

    // 0 open mode, 1 new-project mode.
    property int mode: 0
    property string errorText
    property var entries: []
    property alias authorText: authorField.text
    readonly property alias newProjectFields: fields

    signal openEntryRequested(var entry)
    signal removeEntryRequested(var entry)
    signal cancelRequested()
    signal openOtherRequested()
    signal newProjectRequested()

    function focusAuthor() {
        authorField.forceActiveFocus()
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ApplicationStyle.default_dialog_margin
        spacing: ApplicationStyle.default_margin

        DialogLabel {
            objectName: "openDialogTitle"
            text: panel.mode === 0 ? qsTr("Welcome to Velkaro") : qsTr("New Project")
            font.pixelSize: ApplicationStyle.dialog_header_font_size
            Layout.fillWidth: true
        }

        RecentFilesPanel {
            visible: panel.mode === 0
            Layout.fillWidth: true
            Layout.fillHeight: true
            entries: panel.entries
            onOpenRequested: panel.openEntryRequested(entry)
            onRemoveRequested: panel.removeEntryRequested(entry)
        }

        NewProjectFields {
            id: fields
            visible: panel.mode === 1
            Layout.fillWidth: true
            Layout.fillHeight: true
            onAccepted: panel.newProjectRequested()
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: ApplicationStyle.default_margin
            DialogLabel { text: qsTr("Author:") }
            DialogTextField {
                id: authorField
                objectName: "authorField"
                Layout.fillWidth: true
                onTextChanged: CentralManager.currentAuthor = text.trim()
            }
        }

        DialogLabel {
            objectName: "openDialogError"
            text: panel.errorText
            color: "red"
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: ApplicationStyle.default_margin
            DialogButton {
                objectName: "cancelButton"
                text: qsTr("Cancel")
                // At start the user must open or create a project.
                visible: CentralManager.hasFileOpen
                onClicked: panel.cancelRequested()
            }
            DialogButton {
                objectName: "helpButton"
                text: qsTr("Help")
                onClicked: appHelper.goToWebsite()
            }
            Item { Layout.fillWidth: true }
            DialogButton {
                objectName: "openOtherButton"
                text: panel.mode === 0 ? qsTr("Open Other...") : qsTr("Open Existing")
                tooltip: qsTr("Open file not listed above")
                onClicked: panel.openOtherRequested()
            }
            DialogButton {
                objectName: "newProjectButton"
                text: qsTr("New Project")
                tooltip: qsTr("Create a new Velkaro project file")
                onClicked: panel.newProjectRequested()
            }
        }
    }
}
