import QtQuick 2.12
import Velkaro 1.4
import "../singletons"

// The top-level zelbis of the canvas, in the chosen order. While the canvas arranges the
// circles itself without a sort order, the order is the user's own: the list of ids kept
// here, which follows the rows as zelbis come and go and changes when the user drags a
// circle onto another slot. It is never stored.
ZelbiProxyModel {
    id: zelbis

    readonly property int updateDelay: 100
    property var __updateStart: []

    sortType: CentralManager.zelbisOrderField
    manualSort: CentralManager.autoArrangeZelbis && CentralManager.zelbisOrderField === ZelbiProxyModel.NoSort

    function __ids(list) {
        var ids = []
        if (list) {
            for (var i = 0; i < list.length; ++i)
                ids.push(Number(list[i]))
        }
        return ids
    }

    function scheduleUpdate(start) {
        __updateStart = start
        updateTimer.restart()
    }

    // Drops the ids that are gone, appends the new ones in their current order.
    function updateManualOrder(start) {
        var list = __ids(start)
        var current = __ids(currentSortOrder())
        for (var i = list.length - 1; i >= 0; --i) {
            if (current.indexOf(list[i]) < 0)
                list.splice(i, 1)
        }
        for (var j = 0; j < current.length; ++j) {
            if (list.indexOf(current[j]) < 0)
                list.push(current[j])
        }
        manualSortOrder = list
    }

    // Moves the zelbi to the automatic slot nearest to the logical point: before the
    // zelbi of that slot when the point is left of it, after it otherwise.
    function rearrange(zelbiId, x, y) {
        var list = __ids(manualSortOrder)
        var from = list.indexOf(zelbiId)
        if (from < 0)
            return
        var count = list.length
        var nearest = -1
        var nearestDistance = 0
        for (var i = 0; i < count; ++i) {
            var slot = CentralManager.getAutoposition(i, count)
            var distance = (slot.x - x) * (slot.x - x) + (slot.y - y) * (slot.y - y)
            if (nearest < 0 || distance < nearestDistance) {
                nearest = i
                nearestDistance = distance
            }
        }
        if (nearest === from)
            return
        var to = x >= CentralManager.getAutoposition(nearest, count).x ? nearest : Math.max(nearest - 1, 0)
        list.splice(from, 1)
        list.splice(to, 0, zelbiId)
        manualSortOrder = list
    }

    onRowsInserted: scheduleUpdate(__ids(manualSortOrder))
    onRowsRemoved: scheduleUpdate(__ids(manualSortOrder))
    onModelReset: scheduleUpdate([])

    property Timer updateTimer: Timer {
        interval: zelbis.updateDelay
        onTriggered: zelbis.updateManualOrder(zelbis.__updateStart)
    }

    property Connections rearrangeRequests: Connections {
        target: CentralManager
        function onRearrangeInManualSortRequested(zelbiId, canvasX, canvasY) {
            zelbis.rearrange(zelbiId, canvasX, canvasY)
        }
    }

    Component.onCompleted: scheduleUpdate([])
}
