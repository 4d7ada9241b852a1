import QtQuick 2.12
import QtTest 1.2
import QtQuick.Window 2.12
import "qrc:///qml/singletons"
import "../support/Contrast.js" as Contrast

TestCase {
    id: test
    name: "QueryScreen"
    when: windowShown

    property var screen: null

    // A window of its own, so the parts are on screen and take clicks.
    Window {
        width: 1400
        height: 900
        visible: true
        Item { id: area; anchors.fill: parent }
    }

    SignalSpy { id: reportSpy; target: CentralManager; signalName: "reportRequested" }

    TextEdit { id: clipboardProbe; visible: false }

    function clipboardText() {
        clipboardProbe.text = ""
        clipboardProbe.paste()
        return clipboardProbe.text
    }

    function init() {
        verify(fixture.reopen())
        CentralManager.twoPaneQuery = false
        var component = Qt.createComponent("qrc:///qml/query/QueryScreen.qml")
        compare(component.status, Component.Ready, component.errorString())
        screen = component.createObject(area, { width: area.width, height: area.height })
        verify(screen)
    }

    function cleanup() {
        screen.destroy()
        screen = null
        CentralManager.twoPaneQuery = false
        CentralManager.darkTheme = true
        CentralManager.reportCriteria = null
        reportSpy.clear()
    }

    // Adds highlights of the author to the zelbi with the title, in the fixture's first
    // source, apart from each other and from the fixture's own so none merge.
    function addHighlights(title, author, count) {
        var zelbiId = zelbiIdOf(title)
        CentralManager.currentAuthor = author
        bzxFile.setCurrentAuthor(author)
        for (var i = 0; i < count; ++i) {
            var highlight = instantiator.highlight()
            highlight.zelbiId = zelbiId
            highlight.sourceId = bzxFile.sources()[0].sourceId
            highlight.questionId = 1
            highlight.start = 38 + 2 * i
            highlight.length = 1
            highlight.author = author
            undoManager.addHighlight(highlight)
        }
        tryVerify(function () { return bzxFile.highlightsAuthors().indexOf(author) >= 0 }, generousWait,
                  "authors: " + bzxFile.highlightsAuthors())
        screen.loadLists()
    }

    function zelbiIdOf(title) {
        var zelbis = bzxFile.zelbis()
        for (var i = 0; i < zelbis.length; ++i) {
            if (zelbis[i].title === title)
                return zelbis[i].zelbiId
        }
        fail("no zelbi " + title)
    }

    function titles(result) {
        return result.map(function (entry) { return entry.zelbi.title + ":" + entry.highlights.length })
    }

    function test_authorQueryCountsDescending() {
        addHighlights("Doubt", "Ann", 2)
        addHighlights("Hope", "Ann", 1)
        screen.leftQuery.row(0).choose("HA", "Ann")
        screen.query(false, true)
        compare(screen.permanentStatusText, "Main Query Highlights: 3")
        // Shown at the foot of the screen.
        compare(screen.statusBar.permanentText, "Main Query Highlights: 3")
        verify(screen.statusBar.visible && screen.statusBar.height > 0)
        compare(screen.statusBar.y + screen.statusBar.height, screen.height)
        compare(titles(screen.leftResult).slice(0, 2), ["Doubt:2", "Hope:1"])
        compare(screen.rightResult, [])
        compare(screen.leftQuery.title, "Main Query:")
    }

    function test_compareAndSortByRight() {
        addHighlights("Doubt", "Ann", 2)
        addHighlights("Trust", "Cid", 3)
        CentralManager.twoPaneQuery = true
        compare(screen.leftQuery.title, "Left Query:")
        compare(screen.rightQuery.title, "Right Query:")
        screen.leftQuery.row(0).choose("HA", "Ann")
        screen.rightQuery.row(0).choose("HA", "Cid")
        screen.query(true, true)
        compare(screen.permanentStatusText, "Left Query Highlights: 2 / Right Query Highlights: 3")
        compare(titles(screen.leftResult)[0], "Doubt:2")
        compare(screen.rightResult[0].zelbi.title, "Doubt")

        screen.query(true, false)
        compare(titles(screen.rightResult)[0], "Trust:3")
        compare(screen.leftResult[0].zelbi.title, "Trust")
        for (var i = 0; i < screen.leftResult.length; ++i)
            compare(screen.leftResult[i].zelbi.zelbiId, screen.rightResult[i].zelbi.zelbiId)
    }

    function test_rowLimits() {
        var panel = screen.leftQuery
        verify(!panel.removeRow(0), "the only row stays")
        compare(panel.rowCount, 1)
        verify(!findChild(panel.row(0), "removeButton").visible)
        for (var i = 1; i < 10; ++i)
            verify(panel.addRow(i - 1))
        compare(panel.rowCount, 10)
        verify(!panel.addRow(9), "no eleventh row")
        verify(!findChild(panel.row(9), "addButton").visible)
        verify(!findChild(panel.row(9), "junctionCombo").visible, "the last row has no junction")
        verify(findChild(panel.row(0), "junctionCombo").visible)
        verify(panel.removeRow(3))
        compare(panel.rowCount, 9)
    }

    function test_serialisation_data() {
        return [
            { tag: "highlight author", code: "HA", value: "Bea", op: "!=",
              expected: { value: "Bea", operator: "!=", property: "HA", propertyType: "HA", propertyName: "Highlight Author" } },
            { tag: "zelbi date", code: "QD", value: "01.03.2026", op: ">=",
              expected: { value: "01.03.2026", operator: ">=", property: "QD", propertyType: "QD",
                          propertyName: "Zelbi Date (dd.mm.yyyy)" } },
            { tag: "source title", code: "ST", value: "Interview Ann", op: "=",
              expected: { operator: "=", property: "ST", propertyType: "ST", propertyName: "Source Title" } }
        ]
    }

    function test_serialisation(data) {
        var row = screen.leftQuery.row(0)
        row.choose(data.code, data.value, data.op)
        var criterion = screen.leftQuery.serialise()[0]
        for (var key in data.expected)
            compare(criterion[key], data.expected[key], key)
        compare(criterion.level, 0)
        compare(criterion.junctionOperator, " AND")
        if (data.code === "ST")
            compare(criterion.value, bzxFile.sources().filter(function (s) { return s.title === data.value })[0].sourceId)
    }

    function test_groupValueIsTheGroupLevel() {
        undoManager.addGroup(3, "Core themes")
        tryVerify(function () { return bzxFile.groups().length > 0 }, generousWait)
        screen.loadLists()
        var group = bzxFile.groups()[0]
        screen.leftQuery.row(0).choose("GR", group.groupId)
        var criterion = screen.leftQuery.serialise()[0]
        compare(criterion.value, group.groupId)
        compare(criterion.propertyType, "GR")
        compare(findChild(screen.leftQuery.row(0), "valueCombo").currentText, group.groupId + ": " + group.title)
    }

    function test_propertyRowSendsItsKey() {
        undoManager.addMetadataKeyAndValue("Age", "42", bzxFile.sources()[0].sourceId)
        tryVerify(function () { return bzxFile.metadataKeys().length > 0 }, generousWait)
        screen.loadLists()
        var key = bzxFile.metadataKeys()[0]
        var row = screen.leftQuery.row(0)
        row.choose("PR")
        row.chooseProperty(0)
        row.choose("PR", "42", ">")
        var criterion = screen.leftQuery.serialise()[0]
        compare(criterion.propertyType, "MD")
        compare(criterion.property, key.keyId)
        compare(criterion.propertyName, key.key)
        compare(criterion.value, "42")
        compare(criterion.operator, ">")
    }

    // An empty property or value shows what the row asks for; a chosen one hides it.
    function test_placeholders() {
        var row = screen.leftQuery.row(0)
        var property = findChild(row, "propertyPlaceholder")
        var value = findChild(row, "valuePlaceholder")
        compare(property.text, "Select property...")
        compare(value.text, "Select or input value...")
        row.choose("PR")
        compare(bzxFile.metadataKeys().length, 0)
        verify(property.visible)
        verify(value.visible)
        row.choose("HD", "01.02.2026")
        verify(!property.visible)
        verify(!value.visible)
        row.choose("HD", "")
        verify(value.visible)
    }

    function test_levelStripToggles() {
        var row = screen.leftQuery.row(0)
        var strip = findChild(row, "levelStrip")
        mouseClick(strip)
        compare(screen.leftQuery.serialise()[0].level, 1)
        mouseClick(findChild(row, "levelStrip"))
        compare(screen.leftQuery.serialise()[0].level, 0)
    }

    // Rows are sent top to bottom as the screen shows them, a row added in the middle
    // where it stands.
    function test_rowsSerialiseInScreenOrder() {
        var panel = screen.leftQuery
        panel.row(0).choose("HA", "Bea")
        panel.addRow(0)
        panel.row(1).choose("QD", "01.01.2020")
        panel.addRow(0)
        panel.row(1).choose("HD", "02.02.2020")
        var criteria = panel.serialise()
        compare(criteria.map(function (c) { return c.property }), ["HA", "HD", "QD"])
    }

    // [first source] AND [first source] OR [second source], the middle row inserted
    // last with its own junction: the query counts what the screen says, the first
    // source's highlights, in the results and in the report's criteria.
    function test_rowInsertedInTheMiddleKeepsItsJunction() {
        var sources = bzxFile.sources()
        verify(sources.length >= 2)
        var first = sources[0].sourceId
        var second = sources[1].sourceId
        addHighlights("Doubt", "Ann", 2)
        var panel = screen.leftQuery
        panel.row(0).choose("ST", first)
        screen.query(false, true)
        var firstAlone = screen.leftHighlightsCount
        verify(firstAlone > 0)

        panel.addRow(0)
        panel.row(1).choose("ST", second)
        panel.addRow(0)
        panel.row(1).choose("ST", first)
        findChild(panel.row(1), "junctionCombo").currentIndex = 1
        compare(findChild(panel.row(0), "junctionCombo").currentText, " AND")
        compare(findChild(panel.row(1), "junctionCombo").currentText, " OR")
        screen.query(false, true)
        compare(screen.leftHighlightsCount, firstAlone)

        screen.report(true)
        compare(CentralManager.reportCriteria.map(function (c) { return c.value + c.junctionOperator }),
                [first + " AND", first + " OR", second + " AND"])
    }

    // Each query scales its circles by its own largest count.
    function test_largestCountRestartsWithEachQuery() {
        addHighlights("Doubt", "Ann", 10)
        addHighlights("Trust", "Dan", 2)
        screen.leftQuery.row(0).choose("HA", "Ann")
        screen.query(false, true)
        compare(screen.largestCount, 10)
        screen.leftQuery.row(0).choose("HA", "Dan")
        screen.query(false, true)
        compare(screen.largestCount, 2)
        var list = screen.leftResults.zelbiList
        tryVerify(function () { return list.itemAtIndex(0) !== null }, generousWait)
        compare(list.itemAtIndex(0).diameter, Units.dp(40))
    }

    function test_unparsableDateMatchesNothing() {
        screen.leftQuery.row(0).choose("HD", "not a date")
        screen.query(false, true)
        compare(screen.leftHighlightsCount, 0)
    }

    function test_quotesOfTheChosenZelbi() {
        addHighlights("Doubt", "Ann", 2)
        // The quotes name their source from the sources list, which loads after opening.
        tryVerify(function () { return bzxFile.sourceTitle(bzxFile.sources()[0].sourceId) !== "" }, generousWait)
        screen.leftQuery.row(0).choose("HA", "Ann")
        screen.query(false, true)
        var panel = screen.leftResults
        var list = panel.zelbiList
        tryVerify(function () { return list.itemAtIndex(0) !== null }, generousWait)
        mouseClick(list.itemAtIndex(0))
        compare(panel.chosenIndex, 0)
        compare(panel.quotes.count, 2)
        // The quote items of the quote lists, without widening or the row above the text.
        var source = bzxFile.sources()[0]
        var expected = ""
        for (var i = 0; i < 2; ++i) {
            var quote = panel.quoteAt(i)
            verify(quote.queryMode)
            verify(!quote.moreBeforeButton.visible)
            verify(!quote.moreAfterButton.visible)
            verify(!quote.selectAllBox.visible)
            compare(quote.sourceTitle, source.title)
            tryVerify(function () { return quote.complete }, generousWait)
            compare(quote.shownLength, 1)
            compare(quote.offset, panel.chosenHighlights[i].start)
            expected += quote.textView.getText(0, 1) + "\n\n-- " + source.title + " --\n\n\n"
        }
        var selectAll = findChild(panel, "selectAllCheck")
        compare(selectAll.text, "Select All")
        mouseClick(selectAll)
        verify(panel.allSelected)
        compare(selectAll.text, "Deselect All")
        compare(panel.copySelected(), 2)
        compare(clipboardText(), expected)
        mouseClick(selectAll)
        verify(!panel.allSelected)
        compare(panel.copySelected(), 0)
        mouseClick(list.itemAtIndex(0))
        compare(panel.chosenIndex, -1)
        compare(panel.quotes.count, 0)
    }

    // A narrower window (or pane) narrows the quotes shown: each one measures its text
    // again, without the layout chasing its own height.
    function test_quotesFollowANarrowerWindow_data() {
        return [
            { tag: "text still on one line", width: 450 },
            { tag: "text wrapped", width: 400 }
        ]
    }

    function test_quotesFollowANarrowerWindow(data) {
        // The fixture's own highlights, words long.
        screen.leftQuery.row(0).choose("HA", "Bea")
        screen.query(false, true)
        var panel = screen.leftResults
        tryVerify(function () { return panel.zelbiList.itemAtIndex(0) !== null }, generousWait)
        mouseClick(panel.zelbiList.itemAtIndex(0))
        var quote = panel.quoteAt(0)
        tryVerify(function () { return quote.complete }, generousWait)
        var wideWidth = quote.width
        qmlWarnings.clear()
        screen.width = Units.dp(data.width)
        tryVerify(function () { return quote.width < wideWidth }, generousWait)
        wait(100)
        compare(qmlWarnings.messages(), [])
        compare(quote.textView.width, quote.width - quote.textIndent - Units.dp(8))
        verify(quote.height >= quote.textView.contentHeight)
    }

    // The screen's texts stand out from its background in either theme.
    function test_textsAreReadable_data() {
        return [ { tag: "dark theme", dark: true }, { tag: "light theme", dark: false } ]
    }

    function test_textsAreReadable(data) {
        CentralManager.darkTheme = data.dark
        var texts = [findChild(screen.leftResults, "noZelbisHint"), findChild(screen.leftQuery, "queryTitle")]
        screen.leftQuery.row(0).choose("HA", "Bea")
        screen.query(false, true)
        var list = screen.leftResults.zelbiList
        tryVerify(function () { return list.itemAtIndex(0) !== null }, generousWait)
        texts.push(findChild(list.itemAtIndex(0), "title"), findChild(list.itemAtIndex(0), "count"),
                   findChild(screen.leftResults, "chooseZelbiHint"))
        for (var i = 0; i < texts.length; ++i) {
            verify(texts[i], "text " + i)
            var ratio = Contrast.ofText(texts[i], ApplicationStyle.canvas_background_color)
            verify(ratio >= 4.5, "\"" + texts[i].text + "\" has a contrast of " + ratio.toFixed(2))
        }
    }

    function test_reportOfEitherQuery() {
        CentralManager.twoPaneQuery = true
        screen.leftQuery.row(0).choose("HA", "Bea")
        screen.rightQuery.row(0).choose("QA", undefined)
        screen.report(false)
        compare(reportSpy.count, 1)
        compare(CentralManager.reportCriteria[0].property, "QA")
        screen.report(true)
        compare(CentralManager.reportCriteria[0].value, "Bea")
    }

    function test_reopeningEmptiesTheResults() {
        addHighlights("Doubt", "Ann", 1)
        screen.leftQuery.row(0).choose("HA", "Ann")
        screen.query(false, true)
        compare(screen.leftHighlightsCount, 1)
        verify(fixture.reopen())
        tryCompare(screen, "leftResult", [], generousWait)
        compare(screen.leftHighlightsCount, 0)
        compare(screen.largestCount, 0)
    }
}
