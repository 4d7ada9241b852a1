import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import "../../singletons"
import "../../common"

// Asks for one value for the caller named by CentralManager.promptDialogData. The caller's
// validator judges every change; the callers listen and act on their own id only.
Item {
    id: dialog

    property var dialogBase: null
    readonly property var promptData: CentralManager.promptDialogData
    readonly property var check: {
        var text = valueField.text
        if (promptData && typeof promptData.validator === "function")
            return promptData.validator(text)
        return { error: false, message: "" }
    }
    readonly property bool valid: !check.error && valueField.text.trim() !== ""
    readonly property alias valueField: valueField
    readonly property alias okButton: okButton
    readonly property alias errorLabel: errorLabel

    function accept() {
        if (!valid)
            return
        CentralManager.promptDialogAccepted(valueField.text.trim(), promptData)
        __close()
    }

    function cancel() {
        CentralManager.promptDialogCancelled(promptData)
        __close()
    }

    function __close() {
        if (dialogBase)
            dialogBase.close()
    }

    DialogInnerBackground {
        anchors.centerIn: parent
        width: Units.dp(550)
        height: content.implicitHeight + 2 * ApplicationStyle.default_dialog_margin

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: ApplicationStyle.default_dialog_margin
            spacing: Units.dp(10)

            Text {
                text: qsTr("Enter Value")
                color: ApplicationStyle.dialog_text_color
                font.pixelSize: ApplicationStyle.dialog_header_font_size
            }

            RowLayout {
                Layout.fillWidth: true

                Label {
                    text: qsTr("Value:")
                    color: ApplicationStyle.dialog_text_color
                }

                TextField {
                    id: valueField
                    Layout.fillWidth: true
                    focus: true
                    onAccepted: dialog.accept()
                    Keys.onEscapePressed: dialog.cancel()
                    Component.onCompleted: forceActiveFocus()
                }
            }

            Text {
                id: errorLabel
                Layout.fillWidth: true
                text: dialog.check.error ? dialog.check.message : ""
                textFormat: Text.PlainText
                color: "red"
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight

                Button {
                    text: qsTr("Cancel")
                    onClicked: dialog.cancel()
                }

                Button {
                    id: okButton
                    text: qsTr("OK")
                    enabled: dialog.valid
                    onClicked: dialog.accept()
                }
            }
        }
    }
}
