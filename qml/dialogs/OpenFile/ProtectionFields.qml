import QtQuick 2.12
import QtQuick.Layouts 1.12
import "../../singletons"

// The "Password Protected" switch and the password typed twice, for a project about to
// be written. Every field is masked and nothing typed outlives the fields.
ColumnLayout {
    id: fields

    readonly property bool passwordProtected: protectedSwitch.checked
    readonly property bool passwordsMatch: passwordField.text === repeatField.text
    // The password the project gets: none unless the switch is on, whatever the hidden
    // fields still hold.
    readonly property string password: passwordProtected ? passwordField.text : ""

    signal accepted()

    function clearPasswords() {
        passwordField.text = ""
        repeatField.text = ""
    }

    // Why the typed password cannot be used, or "" when it can.
    function passwordProblem() {
        if (!passwordProtected)
            return ""
        if (!passwordsMatch)
            return qsTr("Please repeat password exactly!")
        // A blank password would protect nothing and lock the user out of nothing.
        if (passwordField.text.trim() === "")
            return qsTr("A password is required!")
        return ""
    }

    spacing: ApplicationStyle.default_margin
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
}
