import QtQuick 2.12
import QtTest 1.2
import Velkaro 1.4
import "qrc:///qml/singletons"
import "qrc:///qml/canvas"

// The canvas order the user arranges by dragging circles between the automatic slots.
TestCase {
    id: test
    name: "ZelbisModel"

    property var model: null
    property var ids: []

    Component {
        id: modelComponent
        ZelbisModel {}
    }

    function order() {
        var list = []
        for (var i = 0; i < model.manualSortOrder.length; ++i)
            list.push(Number(model.manualSortOrder[i]))
        return list
    }

    function init() {
        verify(fixture.reopen())
        CentralManager.zelbisOrderField = ZelbiProxyModel.NoSort
        CentralManager.autoArrangeZelbis = true
        model = createTemporaryObject(modelComponent, test)
        tryCompare(model, "count", 2, generousWait)
        // Two more top-level zelbis: four in all.
        undoManager.addZelbi({ x: 100, y: 100, title: "Third" })
        undoManager.addZelbi({ x: 200, y: 200, title: "Fourth" })
        tryCompare(model, "count", 4, generousWait)
        tryVerify(function () { return model.manualSortOrder.length === 4 }, generousWait)
        ids = order()
    }

    function cleanup() {
        CentralManager.autoArrangeZelbis = false
    }

    function test_manualSortFollowsTheMode() {
        verify(model.manualSort)
        CentralManager.zelbisOrderField = ZelbiProxyModel.ByTitleAscending
        verify(!model.manualSort)
        CentralManager.zelbisOrderField = ZelbiProxyModel.NoSort
        CentralManager.autoArrangeZelbis = false
        verify(!model.manualSort)
    }

    function test_rearrange_data() {
        return [
            { tag: "first to the last slot", from: 0, x: 570, y: 430, expected: [1, 2, 3, 0] },
            { tag: "last left of the first slot", from: 3, x: 130, y: 100, expected: [3, 0, 1, 2] },
            { tag: "onto its own slot", from: 1, x: 565, y: 110, expected: [0, 1, 2, 3] },
            { tag: "right of the second slot", from: 0, x: 565, y: 110, expected: [1, 0, 2, 3] }
        ]
    }

    function test_rearrange(data) {
        CentralManager.rearrangeInManualSortRequested(ids[data.from], data.x, data.y)
        var expected = data.expected.map(function (i) { return ids[i] })
        compare(order(), expected)
        compare(model.currentSortOrder().map(Number), expected)
    }

    function test_unknownZelbiIsIgnored() {
        CentralManager.rearrangeInManualSortRequested(9999, 570, 430)
        compare(order(), ids)
    }

    // A removed zelbi leaves the order; a new one is appended; the user's order stays.
    function test_orderFollowsRows() {
        CentralManager.rearrangeInManualSortRequested(ids[0], 570, 430)
        undoManager.deleteZelbi(ids[2])
        tryCompare(model, "count", 3, generousWait)
        tryVerify(function () { return order().length === 3 }, generousWait)
        compare(order(), [ids[1], ids[3], ids[0]])
        undoManager.addZelbi({ x: 300, y: 300, title: "Fifth" })
        tryVerify(function () { return order().length === 4 }, generousWait)
        compare(order().slice(0, 3), [ids[1], ids[3], ids[0]])
    }
}
