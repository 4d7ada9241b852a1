import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/sources"
import "qrc:///qml/views/quotes"

// The panels the right column hosts: the search panel and its results, the source
// properties, and the quotes and properties overview of the zelbis a hierarchy view shows.
TestCase {
    id: test
    name: "Pages"
    when: windowShown
    visible: true
    width: 900
    height: 800

    readonly property int trust: 1
    readonly property int hope: 3
    property var column: null

    Component {
        id: columnComponent
        SourceColumn {
            x: 350
            width: 550
            height: 800
        }
    }

    function init() {
        CentralManager.switchToDefaultView()
        ZelbiQuotes.clear()
        column = createTemporaryObject(columnComponent, test)
        tryVerify(function () { return CentralManager.currentSourceId > 0 }, generousWait)
    }

    function cleanup() {
        CentralManager.showMemosPanel = false
        CentralManager.searchPanelMinimized = false
        CentralManager.switchToDefaultView()
        ZelbiQuotes.clear()
        column = null
        verify(fixture.reopen())
    }

    function topPage(key) {
        var pages = column.pages
        tryVerify(function () { return pages.currentItem && pages.currentItem.pageKey === key && pages.currentPage !== null }, generousWait)
        return pages.currentPage
    }

    function backOnTheSourcePanel() {
        var pages = column.pages
        tryVerify(function () { return pages.depth === 1 && pages.currentItem === column.sourcePanel }, generousWait)
    }

    function test_searchToggleSlidesThePanelOutAndShowsResults() {
        var toggle = column.headerRow.searchToggle
        verify(toggle.visible && toggle.enabled)
        mouseClick(toggle)
        verify(CentralManager.showSearchPanel)
        var panel = column.searchPanel
        tryVerify(function () { return panel.item !== null && panel.visible }, generousWait)
        tryVerify(function () { return shownPart(panel).left === -300 }, generousWait)
        compare(shownPart(panel).right, 0)
        compare(panel.width, 300)
        compare(panel.height, column.height - 80)
        compare(CentralManager.canvasEnabled, false)
        var results = topPage("search")
        compare(results.emptyText, "No Results to Display")
        compare(column.headerRow.copyButton.visible, true)
        compare(column.headerRow.copyButton.enabled, false)
        verify(!column.grip.visible)
        // The tabs make room for the results.
        compare(column.tabBar.height, 0)

        CentralManager.searchPanelMinimized = true
        verify(CentralManager.canvasEnabled)
        CentralManager.searchPanelMinimized = false

        mouseClick(toggle)
        verify(!CentralManager.showSearchPanel)
        backOnTheSourcePanel()
        verify(CentralManager.canvasEnabled)
        verify(column.grip.visible)
    }

    // The span of the column's x axis in which the item can be seen: its own box cut by
    // every clipping item above it.
    function shownPart(item) {
        var left = item.mapToItem(column, 0, 0).x
        var right = item.mapToItem(column, item.width, 0).x
        for (var above = item.parent; above; above = above.parent) {
            if (!above.clip)
                continue
            left = Math.max(left, above.mapToItem(column, 0, 0).x)
            right = Math.min(right, above.mapToItem(column, above.width, 0).x)
        }
        return { left: left, right: Math.max(left, right) }
    }

    // Docked, the panel leaves a strip at the canvas edge two thirds as wide as its way to
    // the end of "Dock", and nothing of it over the column, memo column or not.
    function test_dockLeavesAStripAtTheCanvasEdge_data() {
        return [ { tag: "without memo column", memos: false }, { tag: "with memo column", memos: true } ]
    }

    function test_dockLeavesAStripAtTheCanvasEdge(data) {
        CentralManager.showMemosPanel = data.memos
        CentralManager.showSearchPanel = true
        var panel = column.searchPanel
        tryVerify(function () { return panel.item !== null && panel.visible }, generousWait)
        tryVerify(function () { return shownPart(panel).left === -panel.width }, generousWait)
        var dock = panel.item.dockButton
        mouseClick(dock)
        verify(CentralManager.searchPanelMinimized)
        verify(CentralManager.canvasEnabled)
        var strip = dock.mapToItem(panel.item, dock.width, 0).x * 2 / 3
        verify(strip > 0)
        tryVerify(function () { var part = shownPart(panel); return Math.abs(part.right - part.left - strip) < 0.5 }, generousWait,
                  "the strip is " + strip + " wide: " + JSON.stringify(shownPart(panel)))
        compare(shownPart(panel).right, 0)
        // What is left of the button still takes the click that brings the panel back.
        mouseClick(dock, dock.mapFromItem(panel.item, strip / 2, 0).x, dock.height / 2)
        verify(!CentralManager.searchPanelMinimized)
        tryVerify(function () { return shownPart(panel).left === -panel.width }, generousWait)
        compare(shownPart(panel).right, 0)
        CentralManager.showMemosPanel = false
    }

    function test_propertiesTabShowsTheSourceProperties() {
        mouseClick(column.headerRow.propertiesTab)
        verify(CentralManager.showMetadataPanel)
        var properties = topPage("metadata")
        compare(properties.sourceId, CentralManager.currentSourceId)
        tryCompare(properties.titleField, "text", bzxFile.source(CentralManager.currentSourceId).title, generousWait)
        mouseClick(column.headerRow.sourceTab)
        verify(!CentralManager.showMetadataPanel)
        backOnTheSourcePanel()
    }

    // A title typed but not confirmed is stored for its source when the user leaves the
    // source: by a tab, which takes no focus, or from elsewhere in the program.
    function test_typedTitleSurvivesLeavingTheSource_data() {
        return [ { tag: "tab click", byTab: true }, { tag: "current source changed elsewhere", byTab: false } ]
    }

    function test_typedTitleSurvivesLeavingTheSource(data) {
        mouseClick(column.headerRow.propertiesTab)
        var properties = topPage("metadata")
        var tabBar = column.tabBar
        tryVerify(function () { return tabBar.tabCount >= 2 }, generousWait)
        var first = CentralManager.currentSourceId
        var other = tabBar.tabAt(0).sourceId === first ? tabBar.tabAt(1) : tabBar.tabAt(0)
        var otherTitle = bzxFile.source(other.sourceId).title
        tryCompare(properties.titleField, "text", bzxFile.source(first).title, generousWait)

        mouseClick(properties.titleField)
        verify(properties.titleField.activeFocus)
        keySequence("ctrl+a")
        var typed = "Renamed by typing"
        for (var i = 0; i < typed.length; ++i)
            keyClick(typed.charAt(i))
        compare(properties.titleField.text, typed)

        if (data.byTab)
            mouseClick(other)
        else
            CentralManager.currentSourceId = other.sourceId
        compare(CentralManager.currentSourceId, other.sourceId)
        tryCompare(properties.titleField, "text", otherTitle, generousWait)
        tryVerify(function () { return bzxFile.source(first).title === typed }, generousWait,
                  "the first source keeps the typed title: " + bzxFile.source(first).title)
        compare(bzxFile.source(other.sourceId).title, otherTitle)
    }

    // Leaving the properties page by the source view tab keeps what was typed too.
    function test_typedTitleSurvivesLeavingThePage() {
        mouseClick(column.headerRow.propertiesTab)
        var properties = topPage("metadata")
        var sourceId = CentralManager.currentSourceId
        tryCompare(properties.titleField, "text", bzxFile.source(sourceId).title, generousWait)
        mouseClick(properties.titleField)
        keySequence("ctrl+a")
        var typed = "Typed then left"
        for (var i = 0; i < typed.length; ++i)
            keyClick(typed.charAt(i))
        mouseClick(column.headerRow.sourceTab)
        verify(!CentralManager.showMetadataPanel)
        backOnTheSourcePanel()
        tryVerify(function () { return bzxFile.source(sourceId).title === typed }, generousWait,
                  "the source keeps the typed title: " + bzxFile.source(sourceId).title)
    }

    function test_propertiesOverviewOverTheProperties() {
        CentralManager.showMetadataPanel = true
        topPage("metadata")
        CentralManager.showMetadataOverviewPanel = true
        var overview = topPage("overview")
        verify(!overview.forZelbis)
        compare(column.tabBar.height, 0)
        CentralManager.showMetadataOverviewPanel = false
        topPage("metadata")
        CentralManager.showMetadataPanel = false
        backOnTheSourcePanel()
    }

    function sameRows(actual, expected) {
        compare(actual.length, expected.length)
        for (var i = 0; i < expected.length; ++i) {
            compare(actual[i].sourceId, expected[i].sourceId)
            compare(actual[i].start, expected[i].start)
            compare(actual[i].length, expected[i].length)
        }
    }

    function rowsOf(list) {
        return list.rows.items
    }

    // What the hierarchy view publishes reaches the quotes tab and the properties overview.
    function test_hierarchyQuotesAndTheirPropertiesOverview() {
        var all = bzxFile.partialAnswersForZelbis([trust, hope])
        verify(all.length > 0)
        ZelbiQuotes.publish(all, [trust, hope])
        CentralManager.showHierarchyViewForZelbi = trust
        var quotes = topPage("partialAnswers")
        compare(quotes.emptyText, "No Quotes to Display")
        sameRows(rowsOf(quotes), all)
        verify(!column.headerRow.searchToggle.visible)
        verify(column.headerRow.copyButton.visible)

        // Picking one zelbi in the view publishes its quotes alone.
        var picked = bzxFile.partialAnswersForZelbis([hope])
        ZelbiQuotes.publish(picked, [hope])
        sameRows(rowsOf(quotes), picked)

        // The quotes can be selected and copied.
        tryVerify(function () { var quote = quotes.quoteAt(0); return quote !== null && quote.shownLength > 0 }, generousWait)
        column.headerRow.selectAllBox.checked = true
        column.headerRow.selectAllBox.clicked()
        tryVerify(function () { return column.headerRow.copyButton.enabled }, generousWait)
        column.headerRow.selectAllBox.checked = false
        column.headerRow.selectAllBox.clicked()
        tryVerify(function () { return !column.headerRow.copyButton.enabled }, generousWait)

        CentralManager.showMetadataForZelbi = true
        var overview = topPage("zelbiOverview")
        compare(overview.zelbiIds, [hope])
        verify(overview.forZelbis)
        ZelbiQuotes.publish(all, [trust, hope])
        compare(overview.zelbiIds, [trust, hope])

        CentralManager.showMetadataForZelbi = false
        compare(topPage("partialAnswers"), quotes)
        CentralManager.showHierarchyViewForZelbi = -1
        backOnTheSourcePanel()
    }

    // Quotes still being made when the project changes under them.
    function test_quotesOutliveAProjectChange() {
        for (var round = 0; round < 8; ++round) {
            CentralManager.showHierarchyViewForZelbi = trust
            topPage("partialAnswers")
            ZelbiQuotes.publish(bzxFile.partialAnswersForZelbis([trust, hope]), [trust, hope])
            wait(round % 3)
            verify(fixture.reopen())
        }
        CentralManager.showHierarchyViewForZelbi = trust
        var quotes = topPage("partialAnswers")
        var all = bzxFile.partialAnswersForZelbis([trust, hope])
        ZelbiQuotes.publish(all, [trust, hope])
        tryVerify(function () { return quotes.loadedCount === all.length }, generousWait)
        sameRows(rowsOf(quotes), all)
    }
}
