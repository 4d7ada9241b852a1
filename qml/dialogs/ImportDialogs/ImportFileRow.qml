import QtQuick 2.12
import QtQuick.Layouts 1.12
import VelkaroDialogs 1.0
import "../OpenFile"

// "File:" with the chosen file and "Select File", which asks for an existing file in the
// documents folder.
RowLayout {
    id: fileRow

    property string fileFilter
    property alias fileText: pathField.text
    property alias selectEnabled: selectButton.enabled

    signal fileChosen(url fileUrl)

    DialogLabel { text: qsTr("File:") }
    DialogTextField {
        id: pathField
        objectName: "importPathField"
        Layout.fillWidth: true
        readOnly: true
    }
    DialogButton {
        id: selectButton
        objectName: "selectFileButton"
        text: qsTr("Select File")
        onClicked: fileDialog.open()
    }

    VelkaroFileDialog {
        id: fileDialog
        title: qsTr("Select File")
        nameFilters: [fileRow.fileFilter]
        selectExisting: true
        selectMultiple: false
        selectFolder: false
        onAccepted: {
            pathField.text = fileUrl.toString()
            fileRow.fileChosen(fileUrl)
        }
    }
}
