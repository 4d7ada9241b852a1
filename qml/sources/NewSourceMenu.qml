import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"

// The ways to add a source: a blank one, or an import of files, the clipboard, a table or
// a folder. Which ones apply depends on whether the project is free-flow.
Menu {
    // A project open only for reading takes no new sources.
    enabled: !bzxFile.readOnly
    id: menu

    readonly property bool freeFlow: CentralManager.singleQuestionMode

    function addBlankSource() {
        var source = instantiator.source()
        source.icon = "md_generic"
        undoManager.addSource(source)
    }

    // The source import is wired into the application helper separately; without it the
    // entry does nothing rather than fail.
    function batchImport(selectWholeFolder) {
        if (typeof appHelper.batchImportQuestions === "function")
            appHelper.batchImportQuestions(selectWholeFolder)
        else
            console.warn("The source import is not available")
    }

    MenuItem {
        text: qsTr("New Blank Source")
        onTriggered: menu.addBlankSource()
    }
    MenuItem {
        text: qsTr("Import Source: Single File")
        visible: !menu.freeFlow
        onTriggered: CentralManager.showImportDialog = 1
    }
    MenuItem {
        text: qsTr("Import Source: Select File(s)")
        visible: menu.freeFlow
        onTriggered: menu.batchImport(false)
    }
    MenuItem {
        text: qsTr("Import Source: From Clipboard")
        enabled: appHelper.clipboardContainsText
        onTriggered: CentralManager.showImportDialog = 2
    }
    MenuItem {
        text: qsTr("Import Sources From CSV")
        onTriggered: CentralManager.showCSVImportDialog = true
    }
    MenuItem {
        text: qsTr("Import Sources: Entire Folder")
        enabled: menu.freeFlow
        onTriggered: menu.batchImport(true)
    }
}
