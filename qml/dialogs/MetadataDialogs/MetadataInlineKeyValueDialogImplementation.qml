import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import Velkaro 1.4
import "../../singletons"
import "../../common"
import "../../search"
import "PredefinedValueSets.js" as PredefinedValueSets

// The quick property editor: a property with one value, or in mode 2 with a predefined set
// of values. In mode 1 the value is also given to the current source.
Item {
    id: dialog

    property var dialogBase: null
    property int mode: CentralManager.showInlineMetadataKeyValueEditor
    readonly property bool offersPredefined: mode === 2
    readonly property bool usePredefined: offersPredefined && predefinedSwitch.checked
    readonly property string propertyName: propertyField.text.trim()
    readonly property string valueText: valueField.text.trim()
    readonly property bool valueExists: {
        if (propertyName === "" || usePredefined || valueText === "")
            return false
        var keyId = keys.findKeyId(propertyName)
        if (keyId <= 0)
            return false
        return bzxFile.metadataValues(keyId).some(function (entry) { return String(entry.value) === valueText })
    }
    readonly property bool valid: propertyName !== "" && (usePredefined || valueText !== "") && !valueExists
    readonly property alias propertyField: propertyField
    readonly property alias valueField: valueField
    readonly property alias predefinedSwitch: predefinedSwitch
    readonly property alias predefinedCombo: predefinedCombo
    readonly property alias okButton: okButton
    readonly property alias errorLabel: errorLabel

    function accept() {
        if (!valid) {
            if (propertyName === "" || (!usePredefined && valueText === ""))
                __close()
            return
        }
        if (usePredefined)
            undoManager.addMetadataKeyAndValues(propertyName, PredefinedValueSets.sets[predefinedCombo.currentIndex].values)
        else if (mode === 2)
            undoManager.addMetadataKeyAndValue(propertyName, valueText)
        else
            undoManager.addMetadataKeyAndValue(propertyName, valueText, CentralManager.currentSourceId)
        __close()
    }

    function __close() {
        if (dialogBase)
            dialogBase.close()
    }

    MetadataKeyModel {
        id: keys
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
                text: qsTr("Quick Property Editor")
                color: ApplicationStyle.dialog_text_color
                font.pixelSize: ApplicationStyle.dialog_header_font_size
            }

            GridLayout {
                Layout.fillWidth: true
                columns: 2

                Label {
                    text: qsTr("Property:")
                    color: ApplicationStyle.dialog_text_color
                }

                TextField {
                    id: propertyField
                    Layout.fillWidth: true
                    Component.onCompleted: forceActiveFocus()
                    KeyNavigation.tab: valueField
                }

                Switch {
                    id: predefinedSwitch
                    visible: dialog.offersPredefined
                    style: ApplicationStyle.switchStyle
                }

                PlainTextComboBox {
                    id: predefinedCombo
                    visible: dialog.offersPredefined
                    enabled: predefinedSwitch.checked
                    Layout.fillWidth: true
                    model: PredefinedValueSets.sets.map(function (set) { return set.name })
                    Accessible.description: qsTr("Select predefined set of values.")
                }

                Label {
                    text: dialog.usePredefined ? qsTr("Predefined:") : qsTr("Value:")
                    color: ApplicationStyle.dialog_text_color
                }

                TextField {
                    id: valueField
                    Layout.fillWidth: true
                    enabled: !dialog.usePredefined
                    onAccepted: {
                        if (dialog.valid)
                            dialog.accept()
                    }
                }
            }

            Text {
                id: errorLabel
                text: dialog.valueExists ? qsTr("Value already exists!") : ""
                color: "red"
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight

                Button {
                    text: qsTr("Cancel")
                    onClicked: dialog.__close()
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
