import QtQuick 2.12
import "../singletons"

// The panel of a dialog, drawn over the dialog base's backdrop.
Rectangle {
    color: ApplicationStyle.dialog_background_color
    radius: Units.dp(4)
    border.color: ApplicationStyle.border_color
    border.width: 1
}
