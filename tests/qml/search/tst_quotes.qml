import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/search"

TestCase {
    id: test
    name: "Quotes"
    when: windowShown
    visible: true
    width: 800
    height: 900

    StubSearchBackend { id: stubBackend }

    Component {
        id: itemComponent
        SearchResultsItem { width: 700 }
    }

    Component {
        id: resultsComponent
        SearchResultsPanel {
            width: 750
            height: 800
            backend: stubBackend
        }
    }

    Component {
        id: partialComponent
        PartialAnswersPanel {
            width: 750
            height: 800
        }
    }

    TextEdit { id: clipboardProbe }

    function clipboardText() {
        clipboardProbe.text = ""
        clipboardProbe.paste()
        return clipboardProbe.text
    }

    function repeated(length) {
        return new Array(length + 1).join("x")
    }

    function test_moreBeforeDisabledAtStart() {
        var item = createTemporaryObject(itemComponent, test)
        item.sourceId = 1
        item.questionId = 1
        item.showPiece("We trusted them", 0)
        verify(!item.canExpandBefore)
        verify(!item.moreBeforeButton.enabled)
    }

    // Widening asks for the span the formulas give and shows what comes back.
    function test_moreBefore() {
        var asked = []
        var item = createTemporaryObject(itemComponent, test)
        item.fetchPiece = function (sourceId, questionId, start, length) {
            asked.push([start, length])
            return { answer: repeated(length) }
        }
        item.showPiece(repeated(100), 500)
        compare(item.shownLength, 100)
        item.expandBefore()
        compare(asked, [[400, 200]])
        compare(item.offset, 400)
        compare(item.shownLength, 200)
    }

    function test_moreBeforeNearTheStart() {
        var asked = []
        var item = createTemporaryObject(itemComponent, test)
        item.fetchPiece = function (sourceId, questionId, start, length) {
            asked.push([start, length])
            return { answer: repeated(length) }
        }
        item.showPiece(repeated(10), 5)
        item.expandBefore()
        compare(asked, [[0, 15]])
        compare(item.offset, 0)
        verify(!item.moreBeforeButton.enabled)
    }

    function test_moreAfter() {
        var asked = []
        var grows = true
        var item = createTemporaryObject(itemComponent, test)
        item.fetchPiece = function (sourceId, questionId, start, length) {
            asked.push([start, length])
            return { answer: repeated(grows ? length : 100) }
        }
        item.showPiece(repeated(100), 500)
        item.expandAfter()
        compare(asked, [[500, 140]])
        compare(item.shownLength, 140)
        verify(item.moreAfterButton.enabled)
        grows = false
        item.showPiece(repeated(100), 500)
        item.expandAfter()
        verify(!item.moreAfterButton.enabled)
    }

    function test_searchResultsWidenThroughTheHelper() {
        var page = createTemporaryObject(resultsComponent, test)
        page.setRows([{ sourceId: 1, questionId: 1, text: repeated(30), startIndex: 50, sourceTitle: "S1" }])
        tryVerify(function () { return page.quoteAt(0) !== null }, generousWait)
        page.quoteAt(0).expandBefore()
        compare(stubBackend.pieces, [{ start: 20, length: 60 }])
    }

    function test_listSelectionCopiesWithSeparators() {
        var page = createTemporaryObject(resultsComponent, test)
        page.setRows([{ sourceId: 1, questionId: 1, text: "a", startIndex: 0, sourceTitle: "S1" },
                      { sourceId: 2, questionId: 1, text: "b", startIndex: 0, sourceTitle: "S2" }])
        tryVerify(function () { return page.quoteAt(0) !== null && page.quoteAt(1) !== null }, generousWait)
        verify(!page.hasSelectedText)
        page.selectAll()
        verify(page.hasSelectedText)
        compare(page.selectedText(), "a\n\n-- S1 --\n\n\nb\n\n-- S2 --\n\n\n")
        page.copySelection()
        compare(clipboardText(), "a\n\n-- S1 --\n\n\nb\n\n-- S2 --\n\n\n")
        page.quoteAt(0).copy(false)
        compare(clipboardText(), "a")
        page.deselectAll()
        verify(!page.hasSelectedText)
    }

    function test_selectAllBoxFollowsSelection() {
        var item = createTemporaryObject(itemComponent, test)
        item.showPiece("whole quote", 0)
        verify(!item.selectAllBox.checked)
        mouseClick(item.selectAllBox)
        verify(item.allSelected)
        verify(item.selectAllBox.checked)
        mouseClick(item.selectAllBox)
        verify(!item.hasSelectedText)
    }

    function test_manyResultsAllLoad() {
        var rows = []
        for (var i = 0; i < 250; ++i)
            rows.push({ sourceId: 1, questionId: 1, text: "quote " + i, startIndex: i, sourceTitle: "Interview Ann" })
        var page = createTemporaryObject(resultsComponent, test)
        page.setRows(rows)
        tryCompare(page.quotes, "completeCount", 250, generousWait)
        compare(page.loadedCount, 250)
    }

    function test_emptyTexts() {
        var results = createTemporaryObject(resultsComponent, test)
        verify(results.emptyLabel.visible)
        compare(results.emptyLabel.text, "No Results to Display")
        var partial = createTemporaryObject(partialComponent, test)
        compare(partial.emptyLabel.text, "No Quotes to Display")
    }

    function test_busyWhileSearching() {
        var page = createTemporaryObject(resultsComponent, test)
        stubBackend.searchStarted()
        verify(page.searching)
        verify(!page.emptyLabel.visible)
        stubBackend.searchResultsAvailable([{ sourceId: 1, questionId: 1, text: "x", startIndex: 0, sourceTitle: "S" }])
        stubBackend.searchFinished()
        verify(!page.searching)
        compare(page.rows.count, 1)
    }

    // Each finished search replaces the quotes shown, whether the new list is longer,
    // shorter or as long as the last one.
    function test_nextSearchReplacesQuotes_data() {
        return [
            { tag: "fewer", first: ["neighbours one", "neighbours two"], second: ["money"] },
            { tag: "as many", first: ["neighbours one", "neighbours two"], second: ["money", "rent"] },
            { tag: "more", first: ["neighbours one"], second: ["money", "rent", "debt"] }
        ]
    }

    function test_nextSearchReplacesQuotes(data) {
        function rowsOf(texts) {
            return texts.map(function (text, i) {
                return { sourceId: 1, questionId: 1, text: text, startIndex: 10 * i, sourceTitle: "S" }
            })
        }
        function shownTexts() {
            var texts = []
            for (var i = 0; i < page.quotes.count; ++i) {
                var quote = page.quoteAt(i)
                texts.push(quote ? quote.textView.getText(0, quote.shownLength) : null)
            }
            return texts
        }
        var page = createTemporaryObject(resultsComponent, test)
        stubBackend.searchStarted()
        stubBackend.searchResultsAvailable(rowsOf(data.first))
        stubBackend.searchFinished()
        tryCompare(page.quotes, "completeCount", data.first.length, 30000)
        compare(shownTexts(), data.first)
        stubBackend.searchStarted()
        stubBackend.searchResultsAvailable(rowsOf(data.second))
        stubBackend.searchFinished()
        tryVerify(function () { return String(shownTexts()) === String(data.second) }, 30000,
                  "the quotes shown are the second search's")
        tryCompare(page.quotes, "completeCount", data.second.length, 30000)
        compare(page.quoteAt(data.second.length - 1).offset, 10 * (data.second.length - 1))
    }

    // The same through the application helper's own search, whose rows are answer
    // records (a value type) rather than script objects.
    function test_nextRealSearchReplacesQuotes_data() {
        var trusted = ["We trusted them at first, then less,"]
        var hoped = ["I hoped it would work out, and"]
        var and = ["them at first, then less, and then not at all.", "hoped it would work out, and in the end it did."]
        return [
            { tag: "fewer", first: "and", firstQuotes: and, second: "hoped", secondQuotes: hoped },
            { tag: "as many", first: "trusted", firstQuotes: trusted, second: "hoped", secondQuotes: hoped },
            { tag: "more", first: "hoped", firstQuotes: hoped, second: "and", secondQuotes: and }
        ]
    }

    function test_nextRealSearchReplacesQuotes(data) {
        var page = createTemporaryObject(Qt.createComponent("qrc:///qml/search/SearchResultsPanel.qml"), test,
                                         { width: 750, height: 800 })
        var finished = Qt.createQmlObject("import QtTest 1.2; SignalSpy { signalName: 'searchFinished' }", test)
        finished.target = appHelper
        function shownTexts() {
            var texts = []
            for (var i = 0; i < page.quotes.count; ++i) {
                var quote = page.quoteAt(i)
                texts.push(quote && quote.complete ? quote.textView.getText(0, quote.shownLength) : null)
            }
            return texts
        }
        appHelper.search(data.first, 0, false, false, false, [], [], true)
        finished.wait(generousWait)
        tryVerify(function () { return String(shownTexts()) === String(data.firstQuotes) }, generousWait,
                  "the quotes shown are the first search's")
        appHelper.search(data.second, 0, false, false, false, [], [], true)
        finished.wait(generousWait)
        tryVerify(function () { return String(shownTexts()) === String(data.secondQuotes) }, generousWait,
                  "the quotes shown are the second search's")
        tryCompare(page.quotes, "completeCount", data.secondQuotes.length, generousWait)
        compare(shownTexts(), data.secondQuotes)
    }

    // Results are read with the hit mark; the quotes of zelbis are stored text.
    function test_onlyResultsReadTheHitMark() {
        var results = createTemporaryObject(resultsComponent, test)
        stubBackend.searchResultsAvailable([{ sourceId: 1, questionId: 1, startIndex: 0, sourceTitle: "S",
                                             text: "a <b><u><font color=\"orange\">hit</font></u></b>" }])
        tryVerify(function () { return results.quoteAt(0) !== null && results.quoteAt(0).complete }, generousWait)
        verify(results.quoteAt(0).textView.showsSearchMarks)
        compare(results.quoteAt(0).textView.getText(0, 5), "a hit")
        var partial = createTemporaryObject(partialComponent, test)
        partial.setRows([{ sourceId: 2, questionId: 1, answer: "hoped it would", start: 2 }])
        tryVerify(function () { return partial.quoteAt(0) !== null }, generousWait)
        verify(!partial.quoteAt(0).textView.showsSearchMarks)
    }

    function test_partialAnswerRow() {
        var page = createTemporaryObject(partialComponent, test)
        page.setRows([{ sourceId: 2, questionId: 1, answer: "hoped it would", start: 2 },
                      { sourceId: 2, questionId: 1, answer: "hoped it would", start: 2 }])
        tryVerify(function () { return page.quoteAt(0) !== null && page.quoteAt(1) !== null }, generousWait)
        compare(page.quoteAt(0).sourceTitle, "Interview Ben")
        compare(page.quoteAt(0).offset, 2)
        compare(page.rows.count, 2)
    }

    // Only the stored formatting tags and, in search results, the hit mark are read;
    // other markup is text.
    function test_quoteShowsOtherTagsAsText_data() {
        return [
            { tag: "search result", searchMarks: true, shown: "a hit <img src=\"http://127.0.0.1:9/a\">x" },
            { tag: "stored answer", searchMarks: false,
              shown: "a <font color=\"orange\">hit</font> <img src=\"http://127.0.0.1:9/a\">x" }
        ]
    }

    function test_quoteShowsOtherTagsAsText(data) {
        var item = createTemporaryObject(itemComponent, test, { searchMarks: data.searchMarks })
        item.showPiece("a <b><u><font color=\"orange\">hit</font></u></b> <img src=\"http://127.0.0.1:9/a\"><i>x</i>", 0)
        compare(item.textView.getText(0, item.textView.length), data.shown)
        item.sourceTitle = "<b>x</b>"
        item.question = "<b>q</b>"
        var texts = []
        var labels = findPlainTextLabels(item)
        verify(labels.indexOf("<b>x</b>") >= 0)
        verify(labels.indexOf("<b>q</b>") >= 0)
    }

    function findPlainTextLabels(root) {
        var found = []
        var stack = [root]
        while (stack.length > 0) {
            var node = stack.pop()
            if (node.textFormat === Text.PlainText && node.text !== undefined)
                found.push(node.text)
            for (var i = 0; i < node.children.length; ++i)
                stack.push(node.children[i])
        }
        return found
    }
}
