import QtQuick 2.12
import "../singletons"

// The copy icon, two overlapping pages, drawn rather than taken from a font: the usual
// copy character is missing from the program's fonts and from many desktops'.
Item {
    id: glyph

    property color color: ApplicationStyle.default_text_color

    implicitWidth: Units.dp(12)
    implicitHeight: Units.dp(13)

    Repeater {
        model: 2
        Rectangle {
            x: index * Units.dp(4)
            y: index * Units.dp(4)
            width: Units.dp(8)
            height: Units.dp(9)
            radius: Units.dp(1)
            color: "transparent"
            border.color: glyph.color
            border.width: Math.max(1, Units.dp(1))
        }
    }
}
