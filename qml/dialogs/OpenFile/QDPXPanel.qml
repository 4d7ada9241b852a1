import QtQuick 2.12
import QtQuick.Layouts 1.12
import "../../common"
import "../../singletons"

// Tells the user what importing a QDPX exchange archive into a new project does, before
// the project's file is chosen.
DialogInnerBackground {
    id: panel

    // The archive's file name and a line of error, if any, from the dialog.
    property string archiveName
    property string errorText

    signal saveAsRequested()
    signal cancelled()

    // The page of the exchange standard.
    readonly property string standardAddress: "https://www.qdasoftware.org"

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: ApplicationStyle.default_dialog_margin
        spacing: ApplicationStyle.default_margin

        DialogLabel {
            text: qsTr("You are about to import data from the following QDPX exchange file into a new Velkaro project file:")
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        DialogLabel {
            objectName: "qdpxArchiveName"
            text: panel.archiveName
            font.italic: true
            Layout.fillWidth: true
        }
        Text {
            objectName: "qdpxNote"
            Layout.fillWidth: true
            wrapMode: Text.Wrap
            color: ApplicationStyle.dialog_text_color_alternative
            font.pixelSize: ApplicationStyle.dialog_text_font_size_small
            linkColor: ApplicationStyle.link_color
            // Our own text with one link: none of it comes from the user or the archive.
            textFormat: Text.StyledText
            text: qsTr("Data and codes from video, audio and picture sources, including PDF files without text, "
                       + "are not imported and are ignored. Memos, groups and source properties made in other "
                       + "programs may not match in the same way. More about the exchange standard: "
                       + "<a href=\"%1\">%1</a>").arg(panel.standardAddress)
            onLinkActivated: appHelper.openUrl(link)
        }
        DialogLabel {
            objectName: "qdpxErrorLine"
            text: panel.errorText
            color: "red"
            wrapMode: Text.Wrap
            Layout.fillWidth: true
        }
        Item { Layout.fillHeight: true }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: ApplicationStyle.default_margin
            DialogButton {
                objectName: "qdpxCancelButton"
                text: qsTr("Cancel")
                onClicked: panel.cancelled()
            }
            DialogButton {
                objectName: "qdpxSaveAsButton"
                text: qsTr("Save as")
                onClicked: panel.saveAsRequested()
            }
        }
    }
}
