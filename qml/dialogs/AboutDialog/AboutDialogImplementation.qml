import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import "../OpenFile"
import "../../common"
import "../../singletons"

// The about box: the logo, the notices of the program and its parts, and the website.
FocusScope {
    id: dialog

    property var dialogBase: null

    anchors.fill: parent
    focus: true

    function close() {
        if (dialogBase)
            dialogBase.close()
    }

    DialogInnerBackground {
        width: Math.min(Units.dp(700), parent.width)
        height: layout.implicitHeight + 2 * ApplicationStyle.default_dialog_margin
        anchors.centerIn: parent

        ColumnLayout {
            id: layout
            anchors.fill: parent
            anchors.margins: ApplicationStyle.default_dialog_margin
            spacing: ApplicationStyle.default_margin

            Image {
                Layout.alignment: Qt.AlignHCenter
                Layout.preferredHeight: Units.dp(120)
                Layout.preferredWidth: Units.dp(120)
                fillMode: Image.PreserveAspectFit
                source: "qrc:///qml/images/velkaro_logo.png"
            }

            Rectangle {
                Layout.fillWidth: true
                Layout.preferredHeight: Units.dp(300)
                color: "#28384A"

                TextArea {
                    objectName: "aboutText"
                    anchors.fill: parent
                    anchors.margins: Units.dp(4)
                    readOnly: true
                    textFormat: TextEdit.PlainText
                    text: appHelper.aboutDialogContent()
                    font.family: "Lato"
                    font.pixelSize: Units.dp(14)
                    textColor: "white"
                    backgroundVisible: false
                    frameVisible: false
                }
            }

            RowLayout {
                Layout.alignment: Qt.AlignRight
                spacing: ApplicationStyle.default_margin
                DialogButton {
                    objectName: "websiteButton"
                    text: qsTr("Go to Website")
                    onClicked: {
                        appHelper.goToWebsite()
                        dialog.close()
                    }
                }
                DialogButton {
                    objectName: "okButton"
                    text: qsTr("OK")
                    onClicked: dialog.close()
                }
            }
        }
    }
}
