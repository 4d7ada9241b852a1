import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "ViewTestSupport.js" as Support

TestCase {
    id: test
    name: "TreeView"
    when: windowShown
    // A test case is hidden by default; the views are drawn and clicked in it.
    visible: true
    width: 900
    height: 700

    readonly property int trust: 1
    readonly property int doubt: 2
    readonly property int hope: 3

    function init() {
        verify(fixture.reopen())
        Support.waitForZelbis(test, bzxFile)
    }

    function cleanup() {
        CentralManager.showHierarchyViewForZelbi = -1
    }

    function showTree() {
        var component = Qt.createComponent("qrc:///qml/views/TreeViewCanvas.qml")
        compare(component.status, Component.Ready, component.errorString())
        var tree = createTemporaryObject(component, test, { areaWidth: test.width, areaHeight: test.height })
        verify(tree)
        tryCompare(tree, "count", 2, generousWait)
        return tree
    }

    function labelOf(tree, zelbiId) {
        var label = null
        tryVerify(function () {
            label = Support.findItem(tree, function (item) {
                return item.type === "label" && item.zelbiId === zelbiId && item.visible
            })
            return label !== null
        }, generousWait, "the label of zelbi " + zelbiId)
        return label
    }

    function line(label, name) {
        return Support.findItem(label, function (item) { return item.objectName === name })
    }

    function dragLabel(label, target) {
        var from = test.mapFromItem(label, label.width / 2, label.height / 2)
        var to = test.mapFromItem(target, target.width / 2, target.height / 2)
        mousePress(test, from.x, from.y)
        for (var i = 1; i <= 10; ++i)
            mouseMove(test, from.x + (to.x - from.x) * i / 10, from.y + (to.y - from.y) * i / 10)
        mouseRelease(test, to.x, to.y)
    }

    function test_labelsShowTitleCountAndDescriptionAsPlainText_data() {
        return [
            { tag: "empty", title: "", description: "", first: "1 | (untitled)", second: "(no description)" },
            { tag: "markup", title: "<b>x</b>", description: "<i>y</i>", first: "1 | <b>x</b>", second: "<i>y</i>" },
        ]
    }

    function test_labelsShowTitleCountAndDescriptionAsPlainText(data) {
        Support.updateZelbi(bzxFile, undoManager, doubt, function (zelbi) {
            zelbi.title = data.title
            zelbi.description = data.description
        })
        var tree = showTree()
        var label = labelOf(tree, doubt)
        tryCompare(line(label, "titleLine"), "text", data.first, generousWait)
        compare(line(label, "descriptionLine").text, data.second)
        compare(line(label, "titleLine").textFormat, Text.PlainText)
        compare(line(label, "descriptionLine").textFormat, Text.PlainText)
    }

    function test_theCountIncludesTheChildren() {
        var tree = showTree()
        compare(line(labelOf(tree, trust), "titleLine").text, "1 (2) | Trust")
        compare(line(labelOf(tree, hope), "titleLine").text, "1 | Hope")
    }

    function test_textColourContrastsWithTheLabel_data() {
        return [
            { tag: "dark", color: "#102030", text: "#ffffff" },
            { tag: "light", color: "#f0f0e0", text: "#000000" },
        ]
    }

    function test_textColourContrastsWithTheLabel(data) {
        Support.updateZelbi(bzxFile, undoManager, doubt, function (zelbi) { zelbi.color = data.color })
        var tree = showTree()
        var label = labelOf(tree, doubt)
        tryVerify(function () { return Qt.colorEqual(label.color, data.color) }, generousWait)
        verify(Qt.colorEqual(line(label, "titleLine").color, data.text), String(line(label, "titleLine").color))
        verify(Qt.colorEqual(line(label, "descriptionLine").color, data.text))
    }

    function test_aLabelDroppedOnItsDescendantChangesNothing() {
        var tree = showTree()
        var parent = labelOf(tree, trust)
        var home = Qt.point(parent.x, parent.y)
        var topLevel = bzxFile.zelbi(trust).parentZelbiId
        dragLabel(parent, labelOf(tree, hope))
        compare(bzxFile.zelbi(trust).parentZelbiId, topLevel)
        compare(bzxFile.zelbi(hope).parentZelbiId, trust)
        verify(!undoManager.canUndo, "nothing was stored")
        compare(Qt.point(parent.x, parent.y), home, "the label sprang back")
    }

    function test_aLabelDroppedOnAnotherNestsUnderIt() {
        var tree = showTree()
        dragLabel(labelOf(tree, doubt), labelOf(tree, hope))
        tryVerify(function () { return bzxFile.zelbi(doubt).parentZelbiId === hope }, generousWait)
        // Now a grandchild of Trust, drawn in its tree.
        labelOf(tree, doubt)
        tryCompare(tree, "count", 1, generousWait)
    }

    function test_textDroppedOnALabelCodesIt() {
        var tree = showTree()
        var label = labelOf(tree, doubt)
        var before = bzxFile.highlightsCountForZelbi(doubt)
        var component = Qt.createComponent("qrc:///qml/canvas/TextDragItem.qml")
        var span = createTemporaryObject(component, test, { start: 40, length: 5, sourceId: 1, questionId: 1 })
        var centre = test.mapFromItem(label, label.width / 2, label.height / 2)
        span.begin(centre.x, centre.y)
        tryVerify(function () { return label.dropTarget }, generousWait, "the label under the text turns grey")
        verify(span.finish())
        tryVerify(function () { return bzxFile.highlightsCountForZelbi(doubt) === before + 1 }, generousWait, "coded")
    }

    function test_doubleClickOpensTheHierarchy() {
        var tree = showTree()
        var label = labelOf(tree, hope)
        mouseDoubleClickSequence(label, label.width / 2, label.height / 2)
        compare(CentralManager.showHierarchyViewForZelbi, hope)
    }

    Component {
        id: scrollHost
        Flickable {
            width: 500
            height: 300
        }
    }

    // Inside a scroll view the tree fills the visible area and grows past it with the
    // labels: it follows the view's size, never its own content's.
    function test_treeFillsItsScrollViewAndGrowsWithTheLabels() {
        var host = createTemporaryObject(scrollHost, test)
        var component = Qt.createComponent("qrc:///qml/views/TreeViewCanvas.qml")
        var tree = createTemporaryObject(component, host.contentItem)
        tryCompare(tree, "count", 2, generousWait)
        compare(tree.width, 500)
        compare(tree.height, 300)
        for (var i = 0; i < 12; ++i)
            undoManager.addZelbi({ x: 100, y: 100, title: "Z" + i })
        tryCompare(tree, "count", 14, generousWait)
        tryVerify(function () { return tree.height > 300 }, generousWait, "the column grew past the view")
        compare(tree.areaHeight, 300 + ApplicationStyle.scroll_bar_size)

        // Taken down with its view, as when the canvas leaves the tree, without errors.
        qmlWarnings.clear()
        host.destroy()
        wait(50)
        compare(qmlWarnings.messages(), [])
    }

    function test_rightClickOpensTheZelbiMenu() {
        var tree = showTree()
        var label = labelOf(tree, doubt)
        mouseClick(label, label.width / 2, label.height / 2, Qt.RightButton)
        verify(tree.menu.opened)
        compare(tree.menu.zelbiId, doubt)
        verify(label.showContextMenu)
        tree.menu.close()
        verify(!label.showContextMenu)
    }
}
