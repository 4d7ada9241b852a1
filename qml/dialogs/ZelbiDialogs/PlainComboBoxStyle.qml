import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import "../../singletons"

// A combo style whose entries are user data: shown as plain text in the box and in its
// drop-down list, never read as markup.
ComboBoxStyle {
    id: style

    label: Text {
        objectName: "comboLabel"
        text: control.currentText
        textFormat: Text.PlainText
        font.pixelSize: ApplicationStyle.dialog_text_font_size
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
    }

    __dropDownStyle: MenuStyle {
        font.pixelSize: ApplicationStyle.dialog_text_font_size
        itemDelegate.label: Text {
            text: styleData.text
            textFormat: Text.PlainText
            font.pixelSize: ApplicationStyle.dialog_text_font_size
            color: styleData.selected ? "white" : "black"
        }
    }
}
