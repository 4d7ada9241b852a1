import QtQuick 2.12
import QtQuick.Controls 1.4
import Velkaro 1.4
import "../OpenFile"
import "../../singletons"

// One shortcut key and the zelbi it codes into. The combo ignores the mouse wheel, which
// scrolls the list instead, so scrolling never changes an assignment; zelbi titles show
// as plain text.
Item {
    id: row

    property string shortcutKey
    property int zelbiId: -1
    property Flickable scrollTarget: null
    readonly property alias combo: combo

    implicitHeight: Units.dp(40)

    function __scroll(wheel) {
        if (!scrollTarget)
            return
        var maximum = Math.max(0, scrollTarget.contentHeight - scrollTarget.height)
        scrollTarget.contentY = Math.max(0, Math.min(maximum, scrollTarget.contentY - wheel.angleDelta.y / 2))
    }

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
        style: PlainComboBoxStyle {}
        currentIndex: zelbis.findIndex(row.zelbiId)
        onActivated: undoManager.setZelbiShortcut(row.shortcutKey, zelbis.getZelbiId(index))

        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.NoButton
            onWheel: {
                row.__scroll(wheel)
                wheel.accepted = true
            }
        }
    }
}
