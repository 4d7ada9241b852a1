import QtQuick 2.12
import QtQuick.Controls 2.12
import Velkaro 1.4
import "../OpenFile"
import "../../singletons"

// One shortcut key and the zelbi it codes into. The combo ignores the mouse wheel, which
// scrolls the list instead, so scrolling never changes an assignment; zelbi titles show
// as plain text, in the box and in its list.
Item {
    id: row

    property string shortcutKey
    property int zelbiId: -1
    readonly property alias combo: combo

    implicitHeight: Units.dp(40)

    ZelbiComboBoxModel {
        id: zelbis
        dummyEntryText: qsTr("-- Not Assigned --")
    }

    Text {
        id: label
        objectName: "keyLabel"
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        width: Units.dp(90)
        color: ApplicationStyle.dialog_text_color
        font.pixelSize: ApplicationStyle.dialog_text_font_size
        textFormat: Text.StyledText
        // The key is one of a fixed set of letters and digits, never user text.
        text: qsTr("Key\t<b>%1</b>:").arg(row.shortcutKey.toUpperCase())
    }

    ComboBox {
        id: combo
        objectName: "zelbiCombo"
        anchors { left: label.right; right: parent.right; verticalCenter: parent.verticalCenter }
        model: zelbis
        textRole: "title"
        currentIndex: zelbis.findIndex(row.zelbiId)
        onActivated: undoManager.setZelbiShortcut(row.shortcutKey, zelbis.getZelbiId(index))
        wheelEnabled: false
        font.pixelSize: ApplicationStyle.dialog_text_font_size

        contentItem: Text {
            leftPadding: Units.dp(8)
            text: combo.displayText
            textFormat: Text.PlainText
            font: combo.font
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }

        delegate: ItemDelegate {
            width: combo.width
            highlighted: combo.highlightedIndex === index
            contentItem: Text {
                text: model.title
                textFormat: Text.PlainText
                font: combo.font
                elide: Text.ElideRight
            }
        }
    }
}
