import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Controls.Styles 1.4
import "../../singletons"

// A text field in the dialog's colours.
TextField {
    implicitHeight: Units.dp(30)
    font.pixelSize: ApplicationStyle.dialog_text_font_size
    style: TextFieldStyle {
        textColor: ApplicationStyle.dialog_text_color_alternative
        placeholderTextColor: ApplicationStyle.hint_text_color
        background: Rectangle {
            color: ApplicationStyle.textfield_background_color
            border.color: control.activeFocus ? ApplicationStyle.orrange_button_color : ApplicationStyle.border_color
            radius: Units.dp(3)
        }
    }
}
