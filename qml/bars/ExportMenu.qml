import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"

// Everything the project can be written out as: report, word cloud, spreadsheets, Word
// documents, an exchange archive and reduced copies of the project.
Menu {
    id: menu

    property var saveCopyDialog: null
    property var csvDialog: null
    readonly property bool sourceCurrent: CentralManager.currentSourceId > 0

    MenuItem {
        text: qsTr("Create Report")
        enabled: menu.sourceCurrent
        onTriggered: CentralManager.reportRequested()
    }
    MenuItem {
        text: qsTr("Create WordCloud")
        enabled: menu.sourceCurrent
        onTriggered: {
            var folder = appHelper.createWordCloudFolder()
            if (folder === "")
                CentralManager.showAlert(qsTr("WordCloud Error"), qsTr("The word cloud folder could not be created."))
            else
                CentralManager.wordCloudOutputFolder = folder
        }
    }
    MenuItem {
        text: qsTr("Export Spreadsheet (CSV)")
        enabled: menu.sourceCurrent
        onTriggered: menu.csvDialog.open()
    }
    MenuSeparator {}
    MenuItem {
        text: qsTr("Export Sources as Word Document")
        enabled: menu.sourceCurrent
        onTriggered: CentralManager.showExportDOCXDialog = 1
    }
    MenuItem {
        text: qsTr("Individual Sources as Word Document")
        enabled: menu.sourceCurrent
        onTriggered: CentralManager.showExportDOCXDialog = 2
    }
    MenuSeparator {}
    MenuItem {
        text: qsTr("Export as QDPX")
        enabled: menu.sourceCurrent
        onTriggered: CentralManager.showExportQDADialog = true
    }
    MenuItem {
        text: qsTr("Export Project (Sources Only)")
        enabled: menu.sourceCurrent
        onTriggered: menu.saveCopyDialog.openFor(menu.saveCopyDialog.sourcesOnly)
    }
    MenuItem {
        text: qsTr("Export Project (Structure Only)")
        enabled: menu.sourceCurrent
        onTriggered: menu.saveCopyDialog.openFor(menu.saveCopyDialog.structureOnly)
    }
}
