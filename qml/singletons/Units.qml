pragma Singleton
import QtQuick 2.12

// Density-independent sizes: Units.dp(20) is 20 units on a 160 dpi screen, more on a
// denser one, never fewer than 20 pixels.
QtObject {
    // Dots per millimetre, set by the main window from its screen.
    property real __pixelDensity: 1.0
    readonly property int dpi: __pixelDensity * 25.4
    readonly property real _dp: Math.max(1, dpi / 160)

    function dp(value) {
        return value * _dp
    }
}
