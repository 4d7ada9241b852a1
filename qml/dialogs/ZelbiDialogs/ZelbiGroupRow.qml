import QtQuick 2.12
import QtQuick.Controls 1.4
import "../OpenFile"
import "../../singletons"

// A group in the zelbi properties: its title, its zelbi count and a switch that links the
// zelbi to it at once.
Item {
    id: row

    property string title
    property int associatedCount: 0
    property alias checked: control.checked
    signal toggled(bool on)

    implicitHeight: Units.dp(36)

    Switch {
        id: control
        objectName: "groupSwitch"
        style: ApplicationStyle.switchStyle
        anchors { left: parent.left; verticalCenter: parent.verticalCenter }
        onClicked: row.toggled(checked)
    }

    DialogLabel {
        anchors { left: control.right; leftMargin: ApplicationStyle.default_margin; right: parent.right
                  verticalCenter: parent.verticalCenter }
        elide: Text.ElideRight
        text: row.title + " " + qsTr("| Associated zelbis: %1").arg(row.associatedCount)
    }
}
