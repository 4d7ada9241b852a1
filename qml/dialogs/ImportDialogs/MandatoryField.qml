import QtQuick 2.12
import QtQuick.Layouts 1.12
import "../OpenFile"

// A labelled field that must be filled; blanks alone count as empty.
RowLayout {
    property alias label: fieldLabel.text
    property alias text: field.text
    readonly property alias field: field

    DialogLabel {
        id: fieldLabel
        Layout.preferredWidth: implicitWidth
    }
    DialogTextField {
        id: field
        Layout.fillWidth: true
        placeholderText: qsTr("(Mandatory)")
        onEditingFinished: {
            if (text.trim() === "")
                text = ""
        }
    }
}
