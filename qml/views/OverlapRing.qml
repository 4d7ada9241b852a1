import QtQuick 2.12
import "../singletons"

// A ring of the overlap view: zelbis on it share about this many codings with the chosen
// one; the number stands just left of its top.
Rectangle {
    id: ring

    property real radiusX: 0
    property real radiusY: 0
    property int overlaps: 0
    property real centreX: 0
    property real centreY: 0

    x: centreX - radiusX
    y: centreY - radiusY
    width: 2 * radiusX
    height: 2 * radiusY
    radius: Math.min(width, height) / 2
    color: "transparent"
    border.width: Units.dp(3)
    border.color: "#21354e"

    Text {
        objectName: "ringCount"
        readonly property real angle: Math.PI / 12
        x: ring.radiusX - ring.radiusX * Math.sin(angle) - width - Units.dp(4)
        y: ring.radiusY - ring.radiusY * Math.cos(angle) - height / 2
        text: ring.overlaps
        color: "#424668"
        font.pixelSize: ApplicationStyle.dialog_text_font_size_small
        font.bold: true
    }
}
