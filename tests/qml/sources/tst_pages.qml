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
        tryCompare(panel, "x", -panel.width, generousWait)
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
        tryCompare(panel, "x", -panel.stripWidth, generousWait)
        CentralManager.searchPanelMinimized = false

        mouseClick(toggle)
        verify(!CentralManager.showSearchPanel)
        backOnTheSourcePanel()
        verify(CentralManager.canvasEnabled)
        verify(column.grip.visible)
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
