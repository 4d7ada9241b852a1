import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import "../singletons"

// A search option: a switch and what it does.
RowLayout {
    id: option

    property alias checked: toggle.checked
    property alias text: label.text

    Layout.fillWidth: true

    Switch {
        id: toggle
        style: ApplicationStyle.switchStyle
    }

    Label {
        id: label
        Layout.fillWidth: true
        color: ApplicationStyle.default_text_color
        wrapMode: Text.WordWrap
    }
}
