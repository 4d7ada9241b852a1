import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"

// The orange push button of the dialogs; its hover shows its tooltip in the status bar.
Button {
    id: button
    style: ApplicationStyle.orangeButtonStyle
    onHoveredChanged: CentralManager.onButtonHoverChanged(button)
    Component.onDestruction: CentralManager.onButtonGone(button)
}
