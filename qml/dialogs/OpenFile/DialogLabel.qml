import QtQuick 2.12
import "../../singletons"

// A line of text in a dialog. Plain text: file and author names must never be read as
// markup.
Text {
    color: ApplicationStyle.dialog_text_color
    font.pixelSize: ApplicationStyle.dialog_text_font_size
    textFormat: Text.PlainText
    elide: Text.ElideMiddle
}
