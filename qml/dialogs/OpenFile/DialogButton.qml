import QtQuick 2.12
import QtQuick.Controls 1.4
import "../../singletons"

// A push button of the open dialog: orange, and its tooltip goes to the status line
// while the pointer is over it.
Button {
    style: ApplicationStyle.orangeButtonStyle
    onHoveredChanged: CentralManager.onButtonHoverChanged(this)
}
