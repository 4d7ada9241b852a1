import QtQuick 2.12
import "../singletons"

// The hint a criterion's combo box shows while it holds no text; the combo's own entries
// are left alone, so an empty choice stays empty when the row is serialised.
// Declared inside the combo box it lies over.
Text {
    // The combo box shows no text now.
    property bool empty: false

    anchors.left: parent ? parent.left : undefined
    anchors.leftMargin: Units.dp(6)
    anchors.right: parent ? parent.right : undefined
    anchors.rightMargin: Units.dp(20)
    anchors.verticalCenter: parent ? parent.verticalCenter : undefined
    visible: empty
    elide: Text.ElideRight
    color: "#808080"
    font.italic: true
    font.pixelSize: Units.dp(12)
}
