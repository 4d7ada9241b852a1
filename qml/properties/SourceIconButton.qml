import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"

// The source's icon; a click opens the menu of icons, the one in use disabled.
Rectangle {
    id: button

    property string icon: "md_generic"
    readonly property var choices: [
        { name: "md_generic", text: qsTr("Generic"), glyph: "\u25cf" },
        { name: "md_male", text: qsTr("Male"), glyph: "\u2642" },
        { name: "md_female", text: qsTr("Female"), glyph: "\u2640" }
    ]
    readonly property alias menu: menu

    signal iconChosen(string icon)

    function glyphOf(name) {
        for (var i = 0; i < choices.length; ++i) {
            if (choices[i].name === name)
                return choices[i].glyph
        }
        return choices[0].glyph
    }

    width: Units.dp(26)
    height: Units.dp(26)
    radius: width / 2
    color: ApplicationStyle.dialog_highlight_color

    Text {
        anchors.centerIn: parent
        text: button.glyphOf(button.icon)
        color: "#012a55"
        font.pixelSize: Units.dp(16)
    }

    MouseArea {
        anchors.fill: parent
        hoverEnabled: true
        onClicked: menu.popup()
        onContainsMouseChanged: {
            var message = qsTr("Click to change the icon for the selected source.")
            if (containsMouse)
                CentralManager.showStatusMessage(message, 5000)
            else
                CentralManager.dismissStatusMessage(message)
        }
    }

    Menu {
        id: menu
        Instantiator {
            model: button.choices
            MenuItem {
                text: modelData.text
                enabled: modelData.name !== button.icon
                onTriggered: button.iconChosen(modelData.name)
            }
            onObjectAdded: menu.insertItem(index, object)
            onObjectRemoved: menu.removeItem(object)
        }
    }
}
