import QtQuick 2.12
import "../singletons"

// White text on a dark rounded patch, readable on any zelbi colour. The text is the
// user's own, so it is never read as markup.
Item {
    id: label

    property alias text: content.text
    property bool highlighted: true

    implicitWidth: content.width + Units.dp(8)
    implicitHeight: content.height + Units.dp(4)
    width: implicitWidth
    height: implicitHeight

    Rectangle {
        anchors.fill: parent
        radius: Units.dp(4)
        color: "black"
        opacity: label.highlighted ? 0.7 : 0.2
    }

    Text {
        id: content
        anchors.centerIn: parent
        width: Math.min(implicitWidth, Units.dp(140))
        textFormat: Text.PlainText
        elide: Text.ElideRight
        color: "white"
        font.pixelSize: Units.dp(11)
        opacity: label.highlighted ? 1.0 : 0.6
    }
}
