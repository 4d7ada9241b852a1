import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"
import "../common"

// Copies a quote's selection; held with Ctrl (the command key on macOS) it copies the
// selection of every quote of the list. It takes the keyboard focus while hovered so
// that it notices the key.
Rectangle {
    id: button

    property bool active: false
    property bool ctrlHeld: false
    readonly property string ctrlName: Qt.platform.os === "osx" ? "\u2318" : "ctrl"
    readonly property string tooltip: ctrlHeld ? qsTr("Copy Selected Text from All Quotes")
                                               : qsTr("Copy Selected Text (Use %1 Key to Copy from All Quotes)")
                                                 .arg(ctrlName)

    // fromAll: whether the whole list's selection is wanted.
    signal copyRequested(bool fromAll)

    width: Units.dp(20)
    height: Units.dp(20)
    radius: Units.dp(3)
    color: mouseArea.containsMouse && active ? ApplicationStyle.dialog_highlight_color : "transparent"
    opacity: active ? 1 : 0.4
    activeFocusOnTab: false

    Keys.onPressed: {
        if (event.key === Qt.Key_Control)
            ctrlHeld = true
    }
    Keys.onReleased: {
        if (event.key === Qt.Key_Control)
            ctrlHeld = false
    }

    CopyGlyph {
        objectName: "copyGlyph"
        anchors.centerIn: parent
    }

    MouseArea {
        id: mouseArea
        anchors.fill: parent
        hoverEnabled: true
        onEntered: button.forceActiveFocus()
        onExited: button.ctrlHeld = false
        onClicked: {
            if (button.active)
                button.copyRequested(button.ctrlHeld || (mouse.modifiers & Qt.ControlModifier) !== 0)
        }
    }

    Rectangle {
        visible: mouseArea.containsMouse
        color: ApplicationStyle.dialog_background_color
        border.color: ApplicationStyle.border_color
        width: tip.implicitWidth + Units.dp(8)
        height: tip.implicitHeight + Units.dp(4)
        anchors.top: parent.bottom
        anchors.right: parent.right
        z: 10

        Text {
            id: tip
            anchors.centerIn: parent
            text: button.tooltip
            color: ApplicationStyle.default_text_color
        }
    }
}
