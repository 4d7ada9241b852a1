import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"

// The groups as a filter of the canvas: with no group ticked every zelbi shows; with some
// ticked only the zelbis of those groups do.
Menu {
    id: menu

    property var groupModel: bzxFile.getGroupModel()
    property int numberOfChecked: 0
    readonly property int groupCount: groupEntries.count
    readonly property bool allChecked: groupCount > 0 && numberOfChecked >= groupCount
    // Where the group entries start: after "New/Change Group" and its separator.
    readonly property int __firstGroupIndex: 2

    enabled: !CentralManager.showQueryScreen

    // The ticked groups by id. The group model's own flag follows a change only later, so
    // the menu counts from what it has asked for.
    property var __checked: ({})

    function isChecked(groupId) {
        return __checked[groupId] === true
    }

    function setGroupChecked(groupId, checked) {
        if (isChecked(groupId) === checked)
            return
        if (numberOfChecked === 0 && checked)
            bzxFile.applyGroupFilter(true)
        bzxFile.setGroupVisible(groupId, checked)
        var ticked = Object.assign({}, __checked)
        if (checked)
            ticked[groupId] = true
        else
            delete ticked[groupId]
        __checked = ticked
        numberOfChecked = Object.keys(ticked).length
        if (numberOfChecked === 0)
            bzxFile.applyGroupFilter(false)
    }

    function setAllChecked(checked) {
        for (var i = 0; i < groupEntries.count; ++i)
            setGroupChecked(groupEntries.objectAt(i).groupId, checked)
    }

    // A new or reopened project starts from its groups' own visibility.
    function recount() {
        var ticked = {}
        for (var i = 0; i < groupEntries.count; ++i) {
            var entry = groupEntries.objectAt(i)
            if (entry.groupVisible)
                ticked[entry.groupId] = true
        }
        __checked = ticked
        numberOfChecked = Object.keys(ticked).length
    }

    MenuItem {
        text: qsTr("New/Change Group")
        onTriggered: CentralManager.showGroupEditor = true
    }
    MenuSeparator {}

    Instantiator {
        id: groupEntries
        model: menu.groupModel
        delegate: ExclusiveMenuItem {
            readonly property int groupId: model.groupId
            readonly property bool groupVisible: model.visible === true
            text: model.title
            current: menu.__checked[groupId] === true
            onTriggered: menu.setGroupChecked(groupId, !menu.isChecked(groupId))
        }
        onObjectAdded: {
            menu.insertItem(menu.__firstGroupIndex + index, object)
            Qt.callLater(menu.recount)
        }
        onObjectRemoved: {
            menu.removeItem(object)
            Qt.callLater(menu.recount)
        }
    }

    MenuSeparator {}
    MenuItem {
        text: menu.allChecked ? qsTr("Uncheck all") : qsTr("Check All")
        enabled: menu.groupCount > 0
        onTriggered: menu.setAllChecked(!menu.allChecked)
    }

    Connections {
        target: CentralManager
        function onHasFileOpenChanged() { menu.groupModel = bzxFile.getGroupModel() }
    }
}
