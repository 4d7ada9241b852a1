import QtQuick 2.12
import QtQuick.Controls 1.4
import "../../singletons"

// A push button of the open dialog: orange, wide enough for its text, and its tooltip
// goes to the status line while the pointer is over it.
Button {
    id: button

    implicitWidth: Math.max(Units.dp(100), labelMetrics.advanceWidth + Units.dp(32))
    style: ApplicationStyle.orangeButtonStyle
    onHoveredChanged: CentralManager.onButtonHoverChanged(button)
    Component.onDestruction: CentralManager.onButtonGone(button)

    TextMetrics {
        id: labelMetrics
        font.family: "Lato"
        font.pixelSize: Units.dp(16)
        text: button.text
    }
}
