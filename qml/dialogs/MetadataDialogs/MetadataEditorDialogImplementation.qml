import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import Velkaro 1.4
import "../../singletons"
import "../../common"

// The properties and values editor. Its Undo reaches back only to the edits made while it
// is open.
Item {
    id: dialog

    property var dialogBase: null
    readonly property int undoFloor: __undoFloor
    property int __undoFloor: -1
    property bool undoneHere: false
    property int selectedKeyId: -1
    readonly property alias keys: keys
    readonly property alias values: values
    readonly property alias keyList: keyList
    readonly property alias valueList: valueList
    readonly property alias multipleChoiceSwitch: multipleChoiceSwitch
    readonly property alias alphabeticalSwitch: alphabeticalSwitch
    readonly property alias undoButton: undoButton
    readonly property alias redoButton: redoButton

    Component.onCompleted: __undoFloor = undoManager.index

    function undo() {
        if (!undoButton.enabled)
            return
        undoManager.undo()
        undoneHere = true
    }

    function redo() {
        if (redoButton.enabled)
            undoManager.redo()
    }

    function __keyRecord(keyId) {
        var record = keys.findKeyWithId(keyId)
        return record.keyId > 0 ? record : null
    }

    // Stores the key with the name and the switches; a name that is blank or another
    // key's is refused and false returned.
    function renameKey(keyId, name) {
        var record = __keyRecord(keyId)
        if (!record)
            return false
        var trimmed = name.trim()
        if (trimmed !== record.key && (trimmed === "" || keys.hasKey(trimmed)))
            return false
        record.key = trimmed
        if (keyId === selectedKeyId) {
            record.multipleChoice = multipleChoiceSwitch.checked
            record.sortValuesAlphabetically = alphabeticalSwitch.checked
        }
        undoManager.updateMetadataKey(record)
        return true
    }

    function storeSwitches() {
        var record = __keyRecord(selectedKeyId)
        if (!record)
            return
        if (record.multipleChoice === multipleChoiceSwitch.checked
                && record.sortValuesAlphabetically === alphabeticalSwitch.checked)
            return
        record.multipleChoice = multipleChoiceSwitch.checked
        record.sortValuesAlphabetically = alphabeticalSwitch.checked
        undoManager.updateMetadataKey(record)
    }

    function renameValue(valueId, name) {
        var record = values.findValueWithId(valueId)
        if (!record || record.valueId <= 0)
            return false
        var trimmed = name.trim()
        if (trimmed !== String(record.value) && (trimmed === "" || values.hasValue(trimmed)))
            return false
        record.value = trimmed
        undoManager.updateMetadataValue(record)
        return true
    }

    function addValue() {
        if (selectedKeyId <= 0)
            return
        var keyId = selectedKeyId
        CentralManager.promptDialogData = {
            id: "__addMetadataValue",
            keyId: keyId,
            validator: function (value) {
                var exists = values.keyId === keyId && values.hasValue(value.trim())
                return { error: exists, message: exists ? qsTr("Value already exists!") : "" }
            }
        }
    }

    // The stored key, read when the selection changes: a cached copy would lag behind.
    function __syncSwitches() {
        var key = __keyRecord(selectedKeyId)
        multipleChoiceSwitch.checked = key ? key.multipleChoice : false
        alphabeticalSwitch.checked = key ? key.sortValuesAlphabetically : false
    }

    onSelectedKeyIdChanged: __syncSwitches()

    Connections {
        target: CentralManager
        function onPromptDialogAccepted(value, data) {
            if (!data || data.id !== "__addMetadataValue" || value.trim() === "")
                return
            var record = instantiator.sourceMetadataValue()
            record.keyId = data.keyId
            record.value = value.trim()
            undoManager.addMetadataValue(record)
        }
    }

    MetadataKeyModel {
        id: keys
        sortType: MetadataKeyModel.SortAlphaNumericAscending
    }

    MetadataValueModel {
        id: values
        keyId: dialog.selectedKeyId
        // The switch shows the selected key's setting, and the change as soon as it is made.
        sortAlphabetically: alphabeticalSwitch.checked
    }

    DialogInnerBackground {
        anchors.centerIn: parent
        width: Math.min(parent.width * 0.8, Units.dp(650))
        height: parent.height * 0.75

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: ApplicationStyle.default_dialog_margin
            spacing: Units.dp(10)

            RowLayout {
                Layout.fillWidth: true

                Text {
                    Layout.fillWidth: true
                    text: qsTr("Edit Properties and Values")
                    color: ApplicationStyle.dialog_text_color
                    font.pixelSize: ApplicationStyle.dialog_header_font_size
                }

                Button {
                    id: undoButton
                    text: qsTr("Undo")
                    enabled: undoManager.canUndo && undoManager.index > dialog.undoFloor
                    onClicked: dialog.undo()
                }

                Button {
                    id: redoButton
                    text: qsTr("Redo")
                    enabled: undoManager.canRedo && dialog.undoneHere
                    onClicked: dialog.redo()
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: Units.dp(12)

                NameList {
                    id: keyList
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    model: keys
                    idRole: "keyId"
                    nameRole: "key"
                    selectedId: dialog.selectedKeyId
                    emptyText: qsTr("No Properties to Display")
                    onSelectRequested: dialog.selectedKeyId = id
                    onNameConfirmed: {
                        if (!dialog.renameKey(id, name))
                            row.revert()
                    }
                    onDeleteRequested: {
                        if (dialog.selectedKeyId === id)
                            dialog.selectedKeyId = -1
                        var keyId = id
                        Qt.callLater(function () { undoManager.deleteMetadataKey(keyId) })
                    }
                }

                NameList {
                    id: valueList
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    model: dialog.selectedKeyId > 0 ? values : null
                    idRole: "valueId"
                    nameRole: "value"
                    emptyText: dialog.selectedKeyId > 0 ? "" : qsTr("Select a Property to Display Values")
                    onSelectRequested: selectedId = id
                    onNameConfirmed: {
                        if (!dialog.renameValue(id, name))
                            row.revert()
                    }
                    onDeleteRequested: {
                        var valueId = id
                        Qt.callLater(function () { undoManager.deleteMetadataValue(valueId) })
                    }
                }
            }

            RowLayout {
                Layout.fillWidth: true
                enabled: dialog.selectedKeyId > 0

                Switch {
                    id: multipleChoiceSwitch
                    style: ApplicationStyle.switchStyle
                    onClicked: dialog.storeSwitches()
                }
                Label {
                    text: qsTr("Multiple Choice")
                    color: ApplicationStyle.dialog_text_color
                }
                Switch {
                    id: alphabeticalSwitch
                    style: ApplicationStyle.switchStyle
                    onClicked: dialog.storeSwitches()
                }
                Label {
                    text: qsTr("A-Z")
                    color: ApplicationStyle.dialog_text_color
                }
                Item { Layout.fillWidth: true }
                Button {
                    text: qsTr("Add Value")
                    onClicked: dialog.addValue()
                }
            }

            Text {
                Layout.fillWidth: true
                wrapMode: Text.WordWrap
                text: qsTr("You can edit names of properties and values by clicking on their names and confirming by pressing Enter.")
                color: ApplicationStyle.dialog_text_color_alternative
                font.pixelSize: ApplicationStyle.dialog_text_font_size_small
            }

            RowLayout {
                Layout.fillWidth: true

                Button {
                    text: qsTr("New Property and Value")
                    onClicked: CentralManager.showInlineMetadataKeyValueEditor = 2
                }
                Item { Layout.fillWidth: true }
                Button {
                    id: closeButton
                    objectName: "closeButton"
                    text: qsTr("Close")
                    onClicked: {
                        // A name still being edited is finished, and so stored, as a click
                        // elsewhere would; the button itself takes no focus.
                        closeButton.forceActiveFocus()
                        if (dialog.dialogBase)
                            dialog.dialogBase.close()
                    }
                }
            }
        }
    }
}
