import QtQuick 2.12
import QtQuick.Layouts 1.12
import "../../OpenFile"
import "../../../singletons"

// The second page of the merge: who merges, and whether the result is protected.
ColumnLayout {
    id: page

    property string errorText
    property alias author: authorField.text
    readonly property alias protection: protectionFields

    signal backRequested()
    signal mergeRequested()

    function clearPasswords() {
        protectionFields.clearPasswords()
    }

    spacing: ApplicationStyle.default_margin

    DialogLabel {
        text: qsTr("Merge Projects")
        font.pixelSize: ApplicationStyle.dialog_header_font_size
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: ApplicationStyle.default_margin
        DialogLabel { text: qsTr("Author:") }
        DialogTextField {
            id: authorField
            objectName: "mergeAuthorField"
            Layout.fillWidth: true
        }
    }

    ProtectionFields {
        id: protectionFields
        Layout.fillWidth: true
        onAccepted: page.mergeRequested()
    }

    Item { Layout.fillHeight: true }

    DialogLabel {
        objectName: "mergeResultErrorLine"
        Layout.fillWidth: true
        color: "red"
        text: page.errorText
    }

    RowLayout {
        Layout.alignment: Qt.AlignRight
        spacing: ApplicationStyle.default_margin
        DialogButton {
            objectName: "backButton"
            text: qsTr("Back")
            onClicked: page.backRequested()
        }
        DialogButton {
            objectName: "mergeButton"
            text: qsTr("Merge")
            onClicked: page.mergeRequested()
        }
    }
}
