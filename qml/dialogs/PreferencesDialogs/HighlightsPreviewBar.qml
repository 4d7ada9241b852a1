import QtQuick 2.12
import "../../singletons"

// How wide the highlights column will be: five equal segments of sample colours.
Row {
    id: bar

    property int columnWidth: 55
    readonly property var __colors: ["#DA6D06", "#114EA6", "#67D100", "#DA0097", "#CED300"]

    width: columnWidth + Units.dp(2)
    height: Units.dp(16)

    Repeater {
        model: bar.__colors
        Rectangle {
            width: bar.width / bar.__colors.length
            height: bar.height
            color: modelData
        }
    }
}
