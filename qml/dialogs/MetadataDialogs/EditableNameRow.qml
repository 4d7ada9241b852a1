import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import QtQuick.Layouts 1.12
import "../../singletons"

// A row of the properties and values editor: a name that the selected row lets the user
// edit, orange until stored, and a delete button.
Rectangle {
    id: row

    property string storedName
    property bool selected: false
    readonly property alias nameField: nameField
    readonly property alias deleteButton: deleteButton

    // The user confirmed an edit of the name (Enter or leaving the field).
    signal nameConfirmed(string name)
    signal selectRequested()
    signal deleteRequested()

    implicitHeight: Units.dp(32)
    color: selected ? ApplicationStyle.listview_highlight_color : "transparent"

    // Puts the stored name back, as after a refused edit.
    function revert() {
        nameField.text = storedName
    }

    onStoredNameChanged: nameField.text = storedName

    RowLayout {
        anchors.fill: parent
        anchors.leftMargin: Units.dp(6)
        anchors.rightMargin: Units.dp(6)

        TextField {
            id: nameField
            Layout.fillWidth: true
            readOnly: !row.selected
            text: row.storedName
            textColor: text !== row.storedName ? ApplicationStyle.orrange_button_color : "black"
            onEditingFinished: {
                if (row.selected && text !== row.storedName)
                    row.nameConfirmed(text)
            }

            MouseArea {
                anchors.fill: parent
                enabled: !row.selected
                onClicked: row.selectRequested()
            }
        }

        Button {
            id: deleteButton
            text: "\u2715"
            Layout.preferredWidth: Units.dp(26)
            onClicked: row.deleteRequested()
        }
    }
}
