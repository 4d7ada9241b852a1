import QtQuick 2.12
import QtQuick.Controls 1.4
import "../../singletons"

// A switch with its label on the right; a click on the label flips it too.
Row {
    id: row

    property alias text: label.text
    property alias checked: control.checked

    spacing: ApplicationStyle.default_margin

    Switch {
        id: control
        style: ApplicationStyle.switchStyle
        anchors.verticalCenter: parent.verticalCenter
    }

    DialogLabel {
        id: label
        anchors.verticalCenter: parent.verticalCenter
        MouseArea {
            anchors.fill: parent
            onClicked: control.checked = !control.checked
        }
    }
}
