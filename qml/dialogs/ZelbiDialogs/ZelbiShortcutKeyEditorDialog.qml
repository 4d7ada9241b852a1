import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import Velkaro 1.4
import "../OpenFile"
import "../../common"
import "../../singletons"

// Assigns zelbis to the shortcut keys; each choice is stored at once.
FocusScope {
    id: dialog

    property var dialogBase: null
    readonly property alias keyList: keyList

    anchors.fill: parent
    focus: true

    ZelbiShortcutKeyProxyModel {
        id: keys
    }

    DialogInnerBackground {
        width: Units.dp(700)
        height: content.implicitHeight + 2 * ApplicationStyle.default_dialog_margin
        anchors.centerIn: parent

        ColumnLayout {
            id: content
            anchors.fill: parent
            anchors.margins: ApplicationStyle.default_dialog_margin
            spacing: ApplicationStyle.default_margin

            DialogLabel {
                text: qsTr("Zelbi Shortcut Key Editor")
                font.pixelSize: ApplicationStyle.dialog_header_font_size
            }

            ListView {
                id: keyList
                objectName: "keyList"
                Layout.fillWidth: true
                Layout.preferredHeight: Units.dp(450)
                clip: true
                model: keys
                cacheBuffer: Units.dp(2000)
                delegate: ShortcutKeyRow {
                    objectName: "key" + model.shortcutKey
                    width: keyList.width - Units.dp(10)
                    shortcutKey: model.shortcutKey
                    zelbiId: model.zelbiId
                    scrollTarget: keyList
                }
            }

            RowLayout {
                Layout.fillWidth: true
                Item { Layout.fillWidth: true }
                DialogButton {
                    objectName: "okButton"
                    text: qsTr("OK")
                    onClicked: dialog.dialogBase.close()
                }
            }
        }
    }
}
