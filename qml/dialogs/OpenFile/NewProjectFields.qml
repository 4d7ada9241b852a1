import QtQuick 2.12
import QtQuick.Layouts 1.12
import "../../singletons"

// What a new project can be given: a password, typed twice, and the project type.
ColumnLayout {
    id: fields

    readonly property bool passwordProtected: protectedSwitch.checked
    readonly property bool structuredQuestions: structuredSwitch.checked
    readonly property bool passwordsMatch: passwordField.text === repeatField.text
    // The password the project gets: none unless the switch is on, whatever the hidden
    // fields still hold.
    readonly property string password: passwordProtected ? passwordField.text : ""

    signal accepted()

    function clearPasswords() {
        passwordField.text = ""
        repeatField.text = ""
    }

    spacing: ApplicationStyle.default_margin
    // The typed passwords do not outlive the dialog.
    Component.onDestruction: clearPasswords()

    LabelledSwitch {
        id: protectedSwitch
        objectName: "passwordProtectedSwitch"
        text: qsTr("Password Protected")
    }

    GridLayout {
        columns: 2
        visible: protectedSwitch.checked
        Layout.fillWidth: true
        columnSpacing: ApplicationStyle.default_margin

        DialogLabel { text: qsTr("Password:") }
        DialogTextField {
            id: passwordField
            objectName: "passwordField"
            Layout.fillWidth: true
            echoMode: TextInput.Password
            onAccepted: fields.accepted()
        }
        DialogLabel { text: qsTr("Password Repeat:") }
        DialogTextField {
            id: repeatField
            objectName: "passwordRepeatField"
            Layout.fillWidth: true
            echoMode: TextInput.Password
            onAccepted: fields.accepted()
        }
        Item { width: 1; height: 1 }
        DialogLabel {
            objectName: "passwordMatchLine"
            text: fields.passwordsMatch ? qsTr("Passwords match.") : qsTr("Passwords do not match.")
            color: fields.passwordsMatch ? ApplicationStyle.dialog_text_color : "red"
            font.pixelSize: ApplicationStyle.dialog_text_font_size_small
        }
    }

    LabelledSwitch {
        id: structuredSwitch
        objectName: "structuredQuestionsSwitch"
        text: qsTr("Structured Questions")
    }

    Item { Layout.fillHeight: true }
}
