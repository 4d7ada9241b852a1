import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import "../OpenFile"
import "../../common"
import "../../singletons"
import "Markup.js" as Markup

// Merges a zelbi into another under a new name, as one undoable step.
FocusScope {
    id: dialog

    property var dialogBase: null
    readonly property int zelbiId: CentralManager.showMergeDialogForZelbiId
    readonly property var targets: {
        var list = []
        var zelbis = bzxFile.zelbis([zelbiId])
        for (var i = 0; i < zelbis.length; ++i)
            list.push({ zelbiId: zelbis[i].zelbiId, title: zelbis[i].title, color: zelbis[i].color })
        list.sort(function (a, b) { return a.title < b.title ? -1 : a.title > b.title ? 1 : 0 })
        return list
    }
    property int targetIndex: -1
    readonly property alias nameField: nameField
    readonly property bool canMerge: targetIndex >= 0 && nameField.text.trim() !== ""

    anchors.fill: parent
    focus: true

    function chooseTarget(index) {
        targetIndex = index
        nameField.text = qsTr("%1 (merged)").arg(targets[index].title)
    }

    function merge() {
        if (!canMerge)
            return
        undoManager.mergeZelbis(zelbiId, targets[targetIndex].zelbiId, nameField.text.trim())
        dialogBase.close()
    }

    DialogInnerBackground {
        width: Units.dp(550)
        height: content.implicitHeight + 2 * ApplicationStyle.default_dialog_margin
        anchors.centerIn: parent

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: ApplicationStyle.default_dialog_margin
            spacing: ApplicationStyle.default_margin

            DialogLabel {
                objectName: "title"
                Layout.fillWidth: true
                elide: Text.ElideRight
                textFormat: Text.StyledText
                font.pixelSize: ApplicationStyle.dialog_header_font_size
                text: qsTr("Merge Zelbis") + ": <i>"
                      + Markup.escaped(Markup.titleOrUntitled(bzxFile.zelbi(dialog.zelbiId).title)) + "</i>"
            }

            DialogLabel { text: qsTr("Merge into:") }
            ScrollView {
                Layout.fillWidth: true
                Layout.preferredHeight: Units.dp(200)
                style: ApplicationStyle.scrollViewStyle
                ListView {
                    id: targetList
                    objectName: "targetList"
                    model: dialog.targets
                    delegate: MergeTargetRow {
                        objectName: "target" + index
                        width: targetList.width
                        zelbiColor: modelData.color
                        title: Markup.titleOrUntitled(modelData.title)
                        chosen: index === dialog.targetIndex
                        onClicked: dialog.chooseTarget(index)
                    }
                }
            }

            DialogLabel { text: qsTr("Merged Zelbi Name:") }
            DialogTextField {
                id: nameField
                objectName: "nameField"
                Layout.fillWidth: true
                onAccepted: dialog.merge()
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
                    objectName: "okButton"
                    text: qsTr("OK")
                    enabled: dialog.canMerge
                    onClicked: dialog.merge()
                }
            }
        }
    }
}
