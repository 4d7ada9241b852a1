import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import "../singletons"

// A combo box whose entries are user data: the chosen entry and the drop-down list show
// their text as it stands, never as markup.
ComboBox {
    id: combo

    // Whether turning the mouse wheel over the closed combo may change its choice.
    property bool wheelChangesChoice: true
    // What the closed combo shows: its choice, unless a narrow combo shows a sign instead.
    property string shownText: currentText

    style: ComboBoxStyle {
        label: Text {
            objectName: "shownText"
            text: control.shownText
            textFormat: Text.PlainText
            elide: Text.ElideRight
            verticalAlignment: Text.AlignVCenter
            color: "black"
        }
        __dropDownStyle: MenuStyle {
            __maxPopupHeight: 600
            __menuItemType: "comboboxitem"
            itemDelegate.label: Text {
                text: styleData.text
                textFormat: Text.PlainText
                color: styleData.selected ? "white" : "black"
            }
        }
    }

    MouseArea {
        anchors.fill: parent
        enabled: !combo.wheelChangesChoice
        acceptedButtons: Qt.NoButton
        onWheel: wheel.accepted = true
    }
}
