import QtQuick 2.12
import QtQuick.Layouts 1.12
import "../../common"
import "../../singletons"

// Asks for the password of a protected project. The caller checks the password and
// calls refuse() when it is wrong; the panel then stays, its field emptied.
DialogInnerBackground {
    id: panel

    // The project's name, without folder and extension.
    property string fileName

    signal passwordEntered(string password)
    signal cancelled()

    function refuse() {
        errorLine.text = qsTr("Incorrect password")
        passwordField.text = ""
        passwordField.forceActiveFocus()
    }

    function submit() {
        errorLine.text = ""
        passwordEntered(passwordField.text)
    }

    Component.onCompleted: passwordField.forceActiveFocus()
    // The typed password does not outlive the panel.
    Component.onDestruction: passwordField.text = ""

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ApplicationStyle.default_dialog_margin
        spacing: ApplicationStyle.default_margin

        DialogLabel {
            text: qsTr("Password required")
            font.pixelSize: ApplicationStyle.dialog_header_font_size
            Layout.fillWidth: true
        }
        DialogLabel {
            objectName: "passwordPanelFile"
            text: qsTr("File: ") + panel.fileName
            Layout.fillWidth: true
        }
        RowLayout {
            Layout.fillWidth: true
            spacing: ApplicationStyle.default_margin
            DialogLabel { text: qsTr("Password:") }
            DialogTextField {
                id: passwordField
                objectName: "panelPasswordField"
                Layout.fillWidth: true
                echoMode: TextInput.Password
                onAccepted: panel.submit()
            }
        }
        DialogLabel {
            id: errorLine
            objectName: "panelErrorLine"
            color: "red"
            Layout.fillWidth: true
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: ApplicationStyle.default_margin
            DialogButton {
                objectName: "panelCancelButton"
                text: qsTr("Cancel")
                onClicked: panel.cancelled()
            }
            DialogButton {
                objectName: "panelOpenButton"
                text: qsTr("Open")
                onClicked: panel.submit()
            }
        }
    }
}
