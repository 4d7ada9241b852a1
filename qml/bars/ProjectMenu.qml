import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"

// Opening another project, saving a copy of this one, merging projects into a new one.
Menu {
    id: menu

    property var saveCopyDialog: null
    readonly property bool sourceCurrent: CentralManager.currentSourceId > 0

    MenuItem {
        text: qsTr("Open New or Existing")
        onTriggered: CentralManager.showOpenFileDialog = true
    }
    MenuItem {
        text: qsTr("Save As...")
        enabled: menu.sourceCurrent
        onTriggered: menu.saveCopyDialog.openFor(menu.saveCopyDialog.saveAs)
    }
    MenuItem {
        text: qsTr("Merge Projects")
        enabled: menu.sourceCurrent
        onTriggered: CentralManager.showMergeProjectsDialog = true
    }
}
