import QtQuick 2.12
import QtQuick.Layouts 1.12
import "../../singletons"

// What a new project can be given: a password, typed twice, and the project type.
ColumnLayout {
    id: fields

    readonly property bool passwordProtected: protection.passwordProtected
    readonly property bool structuredQuestions: structuredSwitch.checked
    readonly property bool passwordsMatch: protection.passwordsMatch
    readonly property string password: protection.password

    signal accepted()

    function clearPasswords() {
        protection.clearPasswords()
    }

    function passwordProblem() {
        return protection.passwordProblem()
    }

    spacing: ApplicationStyle.default_margin

    ProtectionFields {
        id: protection
        Layout.fillWidth: true
        onAccepted: fields.accepted()
    }

    LabelledSwitch {
        id: structuredSwitch
        objectName: "structuredQuestionsSwitch"
        text: qsTr("Structured Questions")
    }

    Item { Layout.fillHeight: true }
}
