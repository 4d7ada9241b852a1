import QtQuick 2.12
import "../singletons"

// A small square button of the right column: a glyph or an image, a hover tooltip in the
// status bar, optionally checkable.
Rectangle {
    id: button

    property string glyph: ""
    property url image: ""
    property string tooltip: ""
    property bool checkable: false
    property bool checked: false
    readonly property bool hovered: mouse.containsMouse
    // The status bar reads these while the pointer rests on the button.
    readonly property string text: ""

    signal clicked()
    signal doubleClicked()

    implicitWidth: Units.dp(30)
    implicitHeight: Units.dp(30)
    radius: Units.dp(3)
    color: checked ? ApplicationStyle.selected_tab
                   : (mouse.containsMouse ? ApplicationStyle.not_selected_tab : "transparent")
    opacity: enabled ? 1 : 0.4

    Text {
        anchors.centerIn: parent
        visible: button.glyph !== ""
        text: button.glyph
        textFormat: Text.PlainText
        color: ApplicationStyle.default_text_color
        font.pixelSize: Units.dp(16)
        font.bold: true
    }

    Image {
        anchors.centerIn: parent
        visible: button.glyph === "" && button.image !== ""
        source: button.image
        width: Math.min(parent.width, parent.height) * 0.7
        height: width
        fillMode: Image.PreserveAspectFit
        smooth: true
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        onClicked: {
            if (button.checkable)
                button.checked = !button.checked
            button.clicked()
        }
        onDoubleClicked: button.doubleClicked()
    }

    // On the button's own property: the mouse area's signal may come before it is updated.
    onHoveredChanged: CentralManager.onButtonHoverChanged(button)
    Component.onDestruction: CentralManager.onButtonGone(button)
}
