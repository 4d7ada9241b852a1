import QtQuick 2.12
import "../singletons"
import "../Utils.js" as Utils

// A button of the action bar: an icon above a short label, underlined while checked.
Item {
    id: button

    property string text
    property string tooltip
    // The picture under qml/images/, drawn by the image generator.
    property string iconName
    // The picture's "_pressed" variant, for buttons that show a state.
    property bool showPressedIcon: false
    property bool checked: false
    readonly property bool hovered: mouse.containsMouse
    readonly property bool pressed: mouse.pressed

    signal clicked()

    implicitWidth: Math.max(icon.width, label.width) + Units.dp(8)
    implicitHeight: icon.height + label.height + Units.dp(6)
    opacity: enabled ? 1 : 0.4

    Image {
        id: icon
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: parent.top
        anchors.topMargin: Units.dp(2)
        width: Units.dp(31)
        height: width
        sourceSize.width: width
        sourceSize.height: height
        source: button.iconName === "" ? "" : Utils.iconSource(button.iconName, button.showPressedIcon)
        opacity: button.pressed ? 0.8 : (button.hovered ? 0.9 : 1)
    }

    Text {
        id: label
        anchors.horizontalCenter: parent.horizontalCenter
        anchors.top: icon.bottom
        anchors.topMargin: Units.dp(2)
        width: Math.min(implicitWidth, Units.dp(48))
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignHCenter
        text: button.text
        color: ApplicationStyle.default_text_color
        font.pixelSize: Units.dp(12)
        font.underline: button.checked
    }

    MouseArea {
        id: mouse
        anchors.fill: parent
        hoverEnabled: true
        enabled: button.enabled
        onClicked: {
            button.forceActiveFocus()
            button.clicked()
        }
    }

    onHoveredChanged: CentralManager.onButtonHoverChanged(button)
    Component.onDestruction: CentralManager.onButtonGone(button)
}
