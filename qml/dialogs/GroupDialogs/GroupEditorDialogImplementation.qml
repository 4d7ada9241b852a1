import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import "../OpenFile"
import "../../common"
import "../../singletons"

// Creates, renames and deletes groups. Its Undo reaches only the edits made while it is
// open.
FocusScope {
    id: dialog

    property var dialogBase: null
    property int chosenGroupId: -1
    readonly property string name: nameField.text.trim()
    readonly property alias groupList: groupList

    anchors.fill: parent
    focus: true

    function choose(groupId, title) {
        chosenGroupId = groupId
        nameField.text = title
    }

    function rename() {
        if (chosenGroupId > 0 && name !== "")
            undoManager.addGroup(chosenGroupId, name)
    }

    function addGroup() {
        if (name !== "")
            undoManager.addGroup(-1, name)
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

            RowLayout {
                Layout.fillWidth: true
                DialogLabel {
                    Layout.fillWidth: true
                    text: qsTr("Edit Groups")
                    font.pixelSize: ApplicationStyle.dialog_header_font_size
                }
                UndoFloorButtons {
                    id: undoButtons
                }
            }

            RowLayout {
                Layout.fillWidth: true
                spacing: ApplicationStyle.default_margin
                DialogLabel { text: qsTr("Name:") }
                DialogTextField {
                    id: nameField
                    objectName: "nameField"
                    Layout.fillWidth: true
                }
                DialogButton {
                    objectName: "renameButton"
                    text: qsTr("Rename")
                    enabled: dialog.chosenGroupId > 0 && dialog.name !== ""
                    onClicked: dialog.rename()
                }
                DialogButton {
                    objectName: "newGroupButton"
                    text: qsTr("New Group")
                    enabled: dialog.name !== ""
                    onClicked: dialog.addGroup()
                }
            }

            Item {
                Layout.fillWidth: true
                Layout.preferredHeight: Units.dp(300)

                ScrollView {
                    anchors.fill: parent
                    style: ApplicationStyle.scrollViewStyle
                    ListView {
                        id: groupList
                        objectName: "groupList"
                        model: bzxFile.getGroupModel()
                        delegate: GroupRow {
                            objectName: "group" + index
                            width: groupList.width
                            title: model.title
                            associatedCount: model.associatedZelbisCount
                            chosen: model.groupId === dialog.chosenGroupId
                            onClicked: dialog.choose(model.groupId, model.title)
                            onDeleteClicked: {
                                if (model.groupId === dialog.chosenGroupId)
                                    dialog.chosenGroupId = -1
                                // The row goes with its group: not while its click is handled.
                                var id = model.groupId
                                Qt.callLater(function () { undoManager.deleteGroup(id) })
                            }
                        }
                    }
                }

                DialogLabel {
                    objectName: "emptyText"
                    anchors.centerIn: parent
                    visible: groupList.count === 0
                    text: qsTr("No Groups to Display in the List")
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                DialogButton {
                    objectName: "closeButton"
                    text: qsTr("Close")
                    onClicked: dialog.dialogBase.close()
                }
            }
        }
    }
}
