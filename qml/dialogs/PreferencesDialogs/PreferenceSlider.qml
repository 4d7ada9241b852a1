import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import "../OpenFile"
import "../../singletons"

// A labelled slider of the general preferences, with its value beside it.
ColumnLayout {
    id: field

    property alias text: label.text
    property alias value: slider.value
    property alias minimumValue: slider.minimumValue
    property alias maximumValue: slider.maximumValue
    property alias stepSize: slider.stepSize
    readonly property alias slider: slider

    spacing: Units.dp(4)

    DialogLabel { id: label }

    RowLayout {
        Layout.fillWidth: true
        Slider {
            id: slider
            Layout.fillWidth: true
            updateValueWhileDragging: true
        }
        DialogLabel {
            Layout.preferredWidth: Units.dp(40)
            text: Math.round(slider.value)
        }
    }
}
