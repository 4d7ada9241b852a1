import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import VelkaroDialogs 1.0
import "../OpenFile"
import "../../common"
import "../../singletons"

// A zelbi's colour, title, description and groups. Group switches are stored at once;
// colour, title and description when the user saves.
FocusScope {
    id: dialog

    property var dialogBase: null
    readonly property int zelbiId: CentralManager.showPreferencesDialogForZelbi
    property color color: "white"
    property var __zelbi: null
    // The zelbi the fields were filled from. The dialog hears of its zelbi twice as it is
    // created (the id's first value, then its completion), and when the window creates it
    // in the background the user may type between the two: each zelbi fills the fields
    // once, so that a key typed into them is never replaced by the same zelbi's record.
    property int __loadedZelbiId: -1
    property var __associatedGroups: []
    readonly property alias titleField: titleField
    readonly property alias descriptionField: descriptionField

    anchors.fill: parent
    focus: true

    function load(id) {
        if (id <= 0) {
            // Shown again later, even for the same zelbi, the dialog reads its record anew.
            __loadedZelbiId = -1
            return
        }
        if (id === __loadedZelbiId)
            return
        __loadedZelbiId = id
        __zelbi = bzxFile.zelbi(id)
        color = __zelbi.color
        titleField.text = __zelbi.title
        descriptionField.text = __zelbi.description
        var groups = []
        var stored = bzxFile.getAssociatedGroups(id)
        for (var i = 0; i < stored.length; ++i)
            groups.push(stored[i])
        __associatedGroups = groups
        if (titleField.text === "" || titleField.text === "Untitled") {
            titleField.selectAll()
            titleField.forceActiveFocus()
        }
    }

    function isAssociated(groupId) {
        return __associatedGroups.indexOf(groupId) >= 0
    }

    function setGroup(groupId, on) {
        if (on)
            undoManager.addZelbiGroup(zelbiId, groupId)
        else
            undoManager.deleteZelbiGroup(zelbiId, groupId)
    }

    function save() {
        if (__zelbi === null)
            return
        var record = __zelbi
        record.color = dialog.color
        record.title = titleField.text.trim()
        record.description = descriptionField.text.trim()
        undoManager.updateZelbi(record, [])
        dialogBase.close()
    }

    onZelbiIdChanged: load(zelbiId)
    Component.onCompleted: load(zelbiId)
    Keys.onReturnPressed: save()
    Keys.onEnterPressed: save()

    VelkaroColorDialog {
        id: colorDialog
        objectName: "colorDialog"
        title: qsTr("Color")
        onAccepted: dialog.color = colorDialog.color
    }

    DialogInnerBackground {
        width: Math.min(parent.width * 0.75, Units.dp(620))
        height: parent.height * 0.75
        anchors.centerIn: parent

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: ApplicationStyle.default_dialog_margin
            spacing: ApplicationStyle.default_margin

            DialogLabel {
                text: qsTr("Zelbi Properties")
                font.pixelSize: ApplicationStyle.dialog_header_font_size
            }

            RowLayout {
                spacing: ApplicationStyle.default_margin
                DialogLabel { text: qsTr("Color") }
                Rectangle {
                    objectName: "colorSwatch"
                    width: Units.dp(30)
                    height: Units.dp(30)
                    radius: width / 2
                    color: dialog.color
                    border.color: ApplicationStyle.border_color
                    MouseArea {
                        anchors.fill: parent
                        onClicked: {
                            colorDialog.color = dialog.color
                            colorDialog.currentColor = dialog.color
                            colorDialog.open()
                        }
                    }
                }
            }

            DialogLabel { text: qsTr("Title") }
            DialogTextField {
                id: titleField
                objectName: "titleField"
                Layout.fillWidth: true
                onAccepted: dialog.save()
            }

            DialogLabel { text: qsTr("Description") }
            DialogTextField {
                id: descriptionField
                objectName: "descriptionField"
                Layout.fillWidth: true
                onAccepted: dialog.save()
            }

            DialogLabel { text: qsTr("Groups") }
            ScrollView {
                Layout.fillWidth: true
                Layout.fillHeight: true
                style: ApplicationStyle.scrollViewStyle

                ListView {
                    id: groupsList
                    objectName: "groupsList"
                    model: bzxFile.getGroupModel()
                    delegate: ZelbiGroupRow {
                        width: groupsList.width
                        title: model.title
                        associatedCount: model.associatedZelbisCount
                        checked: dialog.isAssociated(model.groupId)
                        onToggled: dialog.setGroup(model.groupId, on)
                    }
                }
            }
            DialogLabel {
                objectName: "noGroupsText"
                visible: groupsList.count === 0
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: qsTr("No Groups - Click \"New/Change Group\" to add some.")
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: ApplicationStyle.default_margin
                DialogButton {
                    objectName: "groupEditorButton"
                    text: qsTr("New/Change Group")
                    onClicked: CentralManager.showGroupEditor = true
                }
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
