import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import Velkaro 1.4
import "../singletons"
import "../search"

// One property of the source: its values to choose from and those the source has.
ColumnLayout {
    id: row

    property int keyId
    property string key
    property bool multipleChoice
    property int sourceId
    readonly property alias valueCombo: valueCombo
    readonly property alias tags: tags
    readonly property alias clearButton: clearButton

    spacing: Units.dp(4)

    // Opens the prompt for a new value of this key; the properties page adds what it gets.
    function askForNewValue() {
        var keyIdNow = keyId
        CentralManager.promptDialogData = {
            id: "__newMetadataValue",
            key: key,
            sourceId: sourceId,
            validator: function (value) {
                var exists = bzxFile.metadataValues(keyIdNow).some(function (entry) {
                    return String(entry.value) === value.trim()
                })
                return { error: exists, message: exists ? qsTr("Value already exists!") : "" }
            }
        }
    }

    function choose(index) {
        if (index === 0)
            askForNewValue()
        else if (index > 0)
            undoManager.addMetadata(keyId, comboModel.get(index).valueId, sourceId)
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: Units.dp(6)

        Text {
            text: row.multipleChoice ? "\u2611" : "\u25c9"
            color: ApplicationStyle.dark ? "white" : "#012a55"
            Accessible.name: row.multipleChoice ? qsTr("Multiple Choice") : qsTr("Single Choice")
        }

        Text {
            Layout.preferredWidth: Units.dp(110)
            text: row.key
            textFormat: Text.PlainText
            elide: Text.ElideRight
            color: ApplicationStyle.default_text_color
        }

        PlainTextComboBox {
            id: valueCombo
            Layout.fillWidth: true
            currentIndex: -1
            textRole: "value"
            Accessible.description: qsTr("Select, change or add a new value.")
            model: SourceMetadataValueComboBoxModelProxy {
                id: comboModel
                sourceModel: MetadataValueModel { keyId: row.keyId }
            }
            onActivated: {
                // The drop-down only offers choices; it never shows one as made.
                row.choose(index)
                currentIndex = -1
            }
            onCountChanged: Qt.callLater(function () { valueCombo.currentIndex = -1 })
        }

        Button {
            id: clearButton
            text: "\u2715"
            tooltip: qsTr("Clear this property's value.")
            Layout.preferredWidth: Units.dp(26)
            onClicked: undoManager.deleteMetadata(row.keyId, bzxFile.source(row.sourceId))
        }
    }

    Flow {
        Layout.fillWidth: true
        spacing: Units.dp(4)

        Repeater {
            id: tags
            model: SourceMetadataModel {
                sourceId: row.sourceId
                keyId: row.keyId
            }
            MetadataTag {
                value: model.value
                // The tag goes with its link: the deletion must not run inside its handler.
                onRemoveRequested: {
                    var metadataId = model.metadataId
                    Qt.callLater(function () { undoManager.deleteMetadata(metadataId) })
                }
            }
        }

        Text {
            visible: tags.count === 0
            text: qsTr("No Values Associated")
            font.italic: true
            color: ApplicationStyle.default_text_color
        }
    }
}
