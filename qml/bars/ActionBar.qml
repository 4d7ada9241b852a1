import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"

// The program's menu: a row of tool buttons that switch views, undo and redo, and open
// the project, export, view, group, help and settings menus; on the query screen the
// query's own buttons take the place of those that do not apply there.
Rectangle {
    id: bar

    // The window's stack of screens, for the query screen's functions.
    property var screens: null
    readonly property var queryScreen: {
        if (!screens || !CentralManager.showQueryScreen || screens.depth < 2 || !screens.currentItem)
            return null
        var top = screens.currentItem
        var screen = top.item !== undefined ? top.item : top
        return screen && typeof screen.query === "function" ? screen : null
    }
    readonly property alias undoState: undoState
    readonly property alias projectMenu: projectMenu
    readonly property alias exportMenu: exportMenu
    readonly property alias queryExportMenu: queryExportMenu
    readonly property alias viewMenu: viewMenu
    readonly property alias queryViewMenu: queryViewMenu
    readonly property alias groupsMenu: groupsMenu
    readonly property alias helpMenu: helpMenu
    readonly property alias settingsMenu: settingsMenu
    readonly property alias saveCopyDialog: saveCopyDialog
    readonly property alias csvDialog: csvDialog
    readonly property alias buttons: buttonRow
    readonly property alias rightButtons: rightRow

    readonly property bool queryShown: CentralManager.showQueryScreen
    readonly property bool inView: CentralManager.showingOverlapOrHierarchy

    signal actionItemClicked(string actionId)

    function undo() { return undoState.undo() }
    function redo() { return undoState.redo() }

    // Runs the query (or both) of the query screen with the chosen order.
    function updateQuery() {
        if (!queryScreen)
            return false
        queryScreen.query(CentralManager.twoPaneQuery, !CentralManager.twoPaneQuery || queryViewMenu.sortByLeft)
        return true
    }

    function startReport() {
        var folder = appHelper.createReportFolder()
        if (folder === "")
            CentralManager.showAlert(qsTr("Report Error"), qsTr("The report folder could not be created."))
        else
            CentralManager.reportOutputFolder = folder
    }

    // The entry of a menu with this text, or null.
    function menuEntry(menu, text) {
        for (var i = 0; i < menu.items.length; ++i) {
            if (menu.items[i].text === text)
                return menu.items[i]
        }
        return null
    }

    implicitHeight: Math.max(buttonRow.implicitHeight, rightRow.implicitHeight) + Units.dp(6)
    color: ApplicationStyle.bar_background_color

    UndoState {
        id: undoState
    }

    Shortcut {
        sequence: "Ctrl+Z"
        onActivated: bar.undo()
    }

    Shortcut {
        sequence: "Ctrl+Y"
        onActivated: bar.redo()
    }

    Row {
        id: buttonRow
        anchors.left: parent.left
        anchors.leftMargin: Units.dp(4)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Units.dp(2)

        VelkaroToolButton {
            id: homeButton
            objectName: "Home"
            text: qsTr("Home")
            iconName: "action_home"
            onClicked: {
                CentralManager.switchToDefaultView()
                bar.actionItemClicked("action_home")
            }
        }
        VelkaroToolButton {
            id: projectButton
            objectName: "Project"
            text: qsTr("Project")
            tooltip: qsTr("Manage project.")
            iconName: "action_project"
            onClicked: projectMenu.popup()
        }
        VelkaroToolButton {
            objectName: "Export"
            text: qsTr("Export")
            tooltip: qsTr("Export the project in the selected format.")
            iconName: "action_export"
            visible: !bar.inView
            onClicked: bar.queryShown ? queryExportMenu.popup() : exportMenu.popup()
        }
        VelkaroToolButton {
            objectName: "Undo"
            text: qsTr("Undo")
            tooltip: undoManager.undoText
            iconName: "action_undo"
            enabled: undoState.canUndo
            onClicked: bar.undo()
        }
        VelkaroToolButton {
            objectName: "Redo"
            text: qsTr("Redo")
            tooltip: undoManager.redoText
            iconName: "action_redo"
            enabled: undoState.canRedo
            onClicked: bar.redo()
        }
        VelkaroToolButton {
            objectName: "View"
            text: qsTr("View")
            tooltip: qsTr("Customise current view.")
            iconName: "action_view"
            visible: !bar.queryShown || CentralManager.twoPaneQuery
            onClicked: bar.queryShown ? queryViewMenu.popup() : viewMenu.popup()
        }
        VelkaroToolButton {
            objectName: "Groups"
            text: qsTr("Groups")
            tooltip: qsTr("Manage groups and their visibility.")
            iconName: "action_groups"
            showPressedIcon: groupsMenu.numberOfChecked > 0
            visible: !bar.queryShown && !bar.inView
            onClicked: groupsMenu.popup()
        }
        VelkaroToolButton {
            objectName: "Query"
            text: qsTr("Query")
            tooltip: qsTr("Show query screen.")
            iconName: "action_query"
            visible: !bar.queryShown && !bar.inView
            onClicked: CentralManager.showQueryScreen = true
        }
        VelkaroToolButton {
            objectName: "Panel"
            text: qsTr("Panel")
            tooltip: qsTr("Toggle top query panel.")
            iconName: "action_panel"
            checked: CentralManager.showQueryPanelInQueryScreen
            visible: bar.queryShown
            onClicked: CentralManager.showQueryPanelInQueryScreen = !CentralManager.showQueryPanelInQueryScreen
        }
        VelkaroToolButton {
            objectName: "Compare"
            text: CentralManager.twoPaneQuery ? qsTr("Single") : qsTr("Compare")
            tooltip: CentralManager.twoPaneQuery ? qsTr("Single query mode.") : qsTr("Comparison query mode.")
            iconName: CentralManager.twoPaneQuery ? "action_single" : "action_compare"
            visible: bar.queryShown
            enabled: CentralManager.showQueryPanelInQueryScreen
            onClicked: CentralManager.twoPaneQuery = !CentralManager.twoPaneQuery
        }
        VelkaroToolButton {
            objectName: "Update"
            text: qsTr("Update")
            tooltip: qsTr("Update the query based on View settings.")
            iconName: "action_update"
            visible: bar.queryShown
            onClicked: bar.updateQuery()
        }
    }

    Row {
        id: rightRow
        anchors.right: parent.right
        anchors.rightMargin: Units.dp(4)
        anchors.verticalCenter: parent.verticalCenter
        spacing: Units.dp(2)

        VelkaroToolButton {
            objectName: "Help"
            text: qsTr("Help")
            tooltip: qsTr("Show help menu.")
            iconName: "action_help"
            onClicked: helpMenu.popup()
        }
        VelkaroToolButton {
            objectName: "Settings"
            text: qsTr("Settings")
            iconName: "action_settings"
            onClicked: settingsMenu.popup()
        }
    }

    ProjectMenu {
        id: projectMenu
        saveCopyDialog: saveCopyDialog
    }
    ExportMenu {
        id: exportMenu
        saveCopyDialog: saveCopyDialog
        csvDialog: csvDialog
    }
    QueryExportMenu {
        id: queryExportMenu
        queryScreen: bar.queryScreen
    }
    ViewMenu {
        id: viewMenu
    }
    QueryViewMenu {
        id: queryViewMenu
    }
    GroupsMenu {
        id: groupsMenu
    }
    HelpMenu {
        id: helpMenu
    }
    SettingsMenu {
        id: settingsMenu
    }

    SaveCopyDialog {
        id: saveCopyDialog
    }
    CsvExportDialog {
        id: csvDialog
    }

    Connections {
        target: CentralManager
        function onReportRequested() { bar.startReport() }
    }
}
