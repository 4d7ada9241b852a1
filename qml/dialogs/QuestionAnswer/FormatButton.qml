import QtQuick 2.12
import "../../singletons"

// A small format button of the answer editor. Its label is markup of its own ("<b>B</b>"),
// never user data. It takes no focus, so the editor keeps its selection while it is pressed.
Rectangle {
    id: button

    property alias text: label.text
    signal clicked()

    implicitWidth: Units.dp(32)
    implicitHeight: Units.dp(30)
    radius: Units.dp(3)
    color: mouseArea.pressed ? Qt.darker(ApplicationStyle.orrange_button_color, 1.3)
                             : ApplicationStyle.orrange_button_color

    Text {
        id: label
        anchors.centerIn: parent
        color: "white"
        font.pixelSize: ApplicationStyle.dialog_text_font_size
        textFormat: Text.StyledText
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        onClicked: button.clicked()
    }
}
