import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import "../OpenFile"
import "../../common"
import "../../singletons"
import "../../singletons/Preferences.js" as Preferences

// The display and report preferences. Nothing changes until "Save".
FocusScope {
    id: dialog

    property var dialogBase: null

    anchors.fill: parent
    focus: true

    function flag(on) {
        return on ? "1" : "0"
    }

    function save() {
        var fontSize = Math.round(fontSizeField.value)
        var columnWidth = Math.round(columnField.value)
        bzxFile.savePreference(Preferences.highlightsColumnWidth.key, String(columnWidth))
        bzxFile.savePreference(Preferences.sourceFontSize.key, String(fontSize))
        bzxFile.savePreference(Preferences.generateOverlapViews.key, flag(overlapSwitch.checked))
        bzxFile.savePreference(Preferences.generateHierarchyViews.key, flag(hierarchySwitch.checked))
        CentralManager.highlightsColumnWidth = columnWidth
        CentralManager.sourceFontSize = fontSize
        CentralManager.generateOverlapViews = overlapSwitch.checked
        CentralManager.generateHierarchyViews = hierarchySwitch.checked
        CentralManager.memoColumnSize = Math.round(memoField.value)
        CentralManager.darkTheme = !lightThemeSwitch.checked
        dialogBase.close()
    }

    DialogInnerBackground {
        width: Units.dp(600)
        height: content.implicitHeight + 2 * ApplicationStyle.default_dialog_margin
        anchors.centerIn: parent

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: ApplicationStyle.default_dialog_margin
            spacing: ApplicationStyle.default_margin

            DialogLabel {
                text: qsTr("General Preferences")
                font.pixelSize: ApplicationStyle.dialog_header_font_size
            }

            PreferenceSlider {
                id: fontSizeField
                objectName: "fontSizeSlider"
                Layout.fillWidth: true
                text: qsTr("Source Font Size:")
                minimumValue: 10
                maximumValue: 24
                stepSize: 1
                value: CentralManager.sourceFontSize
            }
            Text {
                Layout.fillWidth: true
                text: qsTr("I am a preview text!")
                color: ApplicationStyle.dialog_text_color_alternative
                font.family: ApplicationStyle.source_text_font_family
                font.pointSize: Math.round(fontSizeField.value)
            }

            PreferenceSlider {
                id: columnField
                objectName: "columnWidthSlider"
                Layout.fillWidth: true
                text: qsTr("Width of the Highlights Column:")
                minimumValue: 30
                maximumValue: 150
                stepSize: 1
                value: CentralManager.highlightsColumnWidth
            }
            RowLayout {
                spacing: ApplicationStyle.default_margin
                DialogLabel { text: qsTr("Preview:") }
                HighlightsPreviewBar {
                    objectName: "columnPreview"
                    columnWidth: Math.round(columnField.value)
                }
            }

            PreferenceSlider {
                id: memoField
                objectName: "memoWidthSlider"
                Layout.fillWidth: true
                text: qsTr("Width of the Memos Column:")
                minimumValue: 100
                maximumValue: 300
                stepSize: 10
                value: CentralManager.memoColumnSize
            }

            DialogLabel { text: qsTr("Report generation preferences:") }
            LabelledSwitch {
                id: overlapSwitch
                objectName: "overlapSwitch"
                text: qsTr("Generate overlap views")
                checked: CentralManager.generateOverlapViews
            }
            LabelledSwitch {
                id: hierarchySwitch
                objectName: "hierarchySwitch"
                text: qsTr("Generate hierarchy views")
                checked: CentralManager.generateHierarchyViews
            }

            DialogLabel { text: qsTr("Colour theme:") }
            LabelledSwitch {
                id: lightThemeSwitch
                objectName: "lightThemeSwitch"
                text: qsTr("Use light theme")
                checked: !CentralManager.darkTheme
            }

            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                DialogButton {
                    objectName: "cancelButton"
                    text: qsTr("Cancel")
                    onClicked: dialog.dialogBase.close()
                }
                DialogButton {
                    objectName: "saveButton"
                    text: qsTr("Save")
                    onClicked: dialog.save()
                }
            }
        }
    }
}
