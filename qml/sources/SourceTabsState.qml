import QtQuick 2.12
import "../singletons"
import "SourceTabs.js" as SourceTabs

// The source tabs of the open project: which sources they show, which one is current, and
// the tab list kept in the project's preferences.
QtObject {
    id: tabs

    readonly property string preferenceKey: "SourcesList.CurrentIds"
    readonly property int maxCurrentTabs: SourceTabs.maxCurrentTabs
    // The sources list's model: its rows fill the tabs up in their order.
    property var model: null
    property var currentIds: []
    // The tab shown as selected.
    property int selectedId: -1

    function rowIds() {
        var ids = []
        if (!model)
            return ids
        for (var i = 0; i < model.count; ++i)
            ids.push(model.get(i, "sourceId"))
        return ids
    }

    function save() {
        if (bzxFile.isOpened)
            bzxFile.savePreference(preferenceKey, JSON.stringify(currentIds))
    }

    function setIds(ids) {
        if (SourceTabs.sameIds(ids, currentIds))
            return
        currentIds = ids
        save()
    }

    function switchToSource(sourceId, oldSourceId) {
        if (sourceId <= 0 || (sourceId === CentralManager.currentSourceId && sourceId === selectedId))
            return
        setIds(SourceTabs.switched(currentIds, sourceId))
        selectedId = sourceId
        CentralManager.currentSourceId = sourceId
    }

    // Until the list holds the open project's sources, every saved tab would look like a
    // deleted source and the saved list would be emptied.
    function listLoaded() {
        return bzxFile.isOpened && model !== null && model.loaded
    }

    // Reads the saved tabs, drops sources that are gone, fills up from the list and
    // switches to the selected tab (or the first). A cleaned list is saved again.
    function restore() {
        if (!listLoaded())
            return
        var stored = bzxFile.getPreference(preferenceKey, JSON.stringify(currentIds))
        var saved = SourceTabs.parseSaved(stored)
        var ids = SourceTabs.cleaned(saved, function (id) {
            return bzxFile.sourceExists(id)
        }, rowIds())
        if (!SourceTabs.sameIds(ids, currentIds))
            currentIds = ids
        if (ids.length === 0) {
            selectedId = -1
            CentralManager.currentSourceId = -1
        } else {
            switchToSource(ids.indexOf(selectedId) >= 0 ? selectedId : ids[0], CentralManager.currentSourceId)
        }
        if (!SourceTabs.sameIds(ids, saved))
            save()
    }

    function forgetProject() {
        selectedId = -1
        currentIds = []
        CentralManager.currentSourceId = -1
    }

    function addNewSource(sourceId) {
        setIds(SourceTabs.withNewSource(currentIds, sourceId))
        switchToSource(sourceId, CentralManager.currentSourceId)
    }

    property Connections __model: Connections {
        target: tabs.model
        // Later, when the store's own lookups have caught up with the list's change.
        function onCountChanged() { Qt.callLater(tabs.restore) }
        function onLoadedChanged() { Qt.callLater(tabs.restore) }
    }

    property Connections __manager: Connections {
        target: CentralManager
        function onNotifyNewSourceAdded(sourceId) { tabs.addNewSource(sourceId) }
        function onCurrentSourceIdChanged() {
            if (CentralManager.currentSourceId > 0)
                tabs.switchToSource(CentralManager.currentSourceId, tabs.selectedId)
        }
    }

    property Connections __store: Connections {
        target: bzxFile
        function onIsOpenedChanged() {
            tabs.forgetProject()
            tabs.restore()
        }
    }
}
