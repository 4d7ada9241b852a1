import QtQuick 2.12
import QtQuick.Layouts 1.12
import VelkaroDialogs 1.0
import "../OpenFile"
import "../../common"
import "../../singletons"
import "../../Utils.js" as Utils

// Writes a copy of the project as a QDPX exchange archive for other analysis programs.
FocusScope {
    id: dialog

    property var dialogBase: null

    // 0 ready, 1 exporting, 2 finished.
    property int status: 0
    property string path: ""
    property string resultText: ""
    readonly property string standardAddress: "https://www.qdasoftware.org/"

    anchors.fill: parent
    focus: true

    function close() {
        if (dialogBase)
            dialogBase.close()
    }

    function exportTo(fileUrl) {
        status = 1
        resultText = qsTr("Exporting...")
        path = Utils.filePathFromUrl(fileUrl)
        if (path === "") {
            resultText = qsTr("Invalid file.")
            status = 2
            return
        }
        // Let "Exporting..." show before the export blocks.
        Qt.callLater(function () {
            var exported = appHelper.exportQDPX(dialog.path)
            dialog.resultText = exported ? qsTr("Exported successfully as %1").arg(dialog.path)
                                         : qsTr("An error occurred while exporting QDPX structure.")
            CentralManager.showStatusMessage(dialog.resultText, 5000)
            dialog.status = 2
        })
    }

    VelkaroFileDialog {
        id: fileDialog
        title: qsTr("Save Project as QDPX archive")
        nameFilters: [qsTr("QDPX archives (*.QDPX *qdpx)")]
        selectExisting: false
        selectMultiple: false
        selectFolder: false
        onAccepted: dialog.exportTo(fileUrl)
        onRejected: dialog.close()
    }

    DialogInnerBackground {
        width: parent.width / 2
        height: parent.height / 2
        anchors.centerIn: parent

        ColumnLayout {
            anchors.fill: parent
            anchors.margins: ApplicationStyle.default_dialog_margin
            spacing: ApplicationStyle.default_margin

            DialogLabel {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                text: qsTr("You are about to export a copy of your data using the QDPX exchange format to bring your project into another qualitative software package.")
            }
            Text {
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                textFormat: Text.StyledText
                color: ApplicationStyle.dialog_text_color
                linkColor: ApplicationStyle.orrange_button_color
                font.pixelSize: ApplicationStyle.dialog_text_font_size_small
                text: qsTr("Please note that the receiving program may not support some of the formatting, such as the colours and positions of codes, and may handle some source properties differently. See the <a href=\"%1\">exchange standard</a> for details.").arg(dialog.standardAddress)
                onLinkActivated: appHelper.openUrl(link)
            }
            Item { Layout.fillHeight: true }
            DialogLabel {
                objectName: "exportStatus"
                Layout.fillWidth: true
                wrapMode: Text.Wrap
                elide: Text.ElideNone
                text: dialog.resultText
            }
            RowLayout {
                Layout.alignment: Qt.AlignRight
                visible: dialog.status === 0
                spacing: ApplicationStyle.default_margin
                DialogButton {
                    objectName: "cancelButton"
                    text: qsTr("Cancel")
                    onClicked: dialog.close()
                }
                DialogButton {
                    objectName: "saveQDPXButton"
                    text: qsTr("Save QDPX")
                    onClicked: fileDialog.open()
                }
            }
            DialogButton {
                objectName: "okButton"
                Layout.alignment: Qt.AlignRight
                visible: dialog.status === 2
                text: qsTr("OK")
                onClicked: dialog.close()
            }
        }
    }
}
