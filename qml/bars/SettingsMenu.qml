import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"

Menu {
    MenuItem {
        text: qsTr("General Project Preferences")
        onTriggered: CentralManager.showGeneralPreferencesDialog = true
    }
    MenuItem {
        text: qsTr("Zelbi Coding Shortcut Keys")
        onTriggered: CentralManager.showZelbiShortcutKeyEditorDialog = true
    }
}
