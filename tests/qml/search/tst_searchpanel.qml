import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/search"

TestCase {
    id: test
    name: "SearchPanel"
    when: windowShown
    visible: true
    width: 700
    height: 900

    StubSearchBackend {
        id: stubBackend
        synonymTable: ({
            car: [{ category: "noun", synonym: "auto" }, { category: "noun", synonym: "automobile" }],
            bus: [{ category: "noun", synonym: "coach" }]
        })
    }

    Component {
        id: panelComponent
        SearchPanel {
            width: 600
            height: 800
            backend: stubBackend
        }
    }

    property var panel: null

    function init() {
        stubBackend.reset()
        CentralManager.showSearchPanel = true
        CentralManager.searchPanelMinimized = false
        panel = createTemporaryObject(panelComponent, test)
        verify(panel)
    }

    function search(term) {
        panel.searchField.text = term
        return panel.doSearch()
    }

    // The narrow history combo shows a sign that fits, not a cut "Search History"; its
    // list still opens with those words.
    function test_closedHistoryComboIsNotCut() {
        var combo = findChild(panel, "searchHistory")
        compare(combo.model[0], "Search History")
        var shown = findChild(combo, "shownText")
        verify(shown, "the combo's label")
        tryVerify(function () { return shown.width > 0 }, generousWait)
        verify(!shown.truncated && shown.implicitWidth <= shown.width,
               "\"" + shown.text + "\" needs " + shown.implicitWidth + " of " + shown.width)
    }

    function test_historyEntryText() {
        verify(search("world"))
        compare(panel.__historyModel.length, 1)
        compare(panel.__historyModel[0].text, "Term: world | ALL: Y | WW: N | SYN: N | ALT: N | CTO: N")
        compare(stubBackend.searches.length, 1)
        compare(stubBackend.searches[0].term, "world")
        compare(stubBackend.searches[0].sourceId, 0)
    }

    function test_blankTermNeitherSearchesNorAdds() {
        verify(!search("   "))
        compare(panel.__historyModel.length, 0)
        compare(stubBackend.searches.length, 0)
    }

    function test_sameSearchKeepsOneEntryOnTop() {
        search("alpha")
        search("beta")
        search("alpha")
        compare(panel.__historyModel.length, 2)
        compare(panel.__historyModel[0].data.term, "alpha")
        compare(panel.__historyModel[1].data.term, "beta")
    }

    function test_eleventhSearchDropsTheOldest() {
        for (var i = 1; i <= 11; ++i)
            search("term" + i)
        compare(panel.__historyModel.length, 10)
        compare(panel.__historyModel[0].data.term, "term11")
        compare(panel.__historyModel[9].data.term, "term2")
    }

    function test_currentSourceScopeAndOptions() {
        CentralManager.currentSourceId = 2
        panel.scopeToggle.checked = false
        panel.wholeWordsSwitch.checked = true
        panel.codedOnlySwitch.checked = true
        search("trust")
        compare(stubBackend.searches[0].sourceId, 2)
        compare(stubBackend.searches[0].wholeWords, true)
        compare(stubBackend.searches[0].codedOnly, true)
        compare(panel.__historyModel[0].text, "Term: trust | ALL: N | WW: Y | SYN: N | ALT: N | CTO: Y")
        CentralManager.currentSourceId = -1
    }

    // Toggling the scope searches again only while the field holds the last search.
    function test_scopeToggleRepeatsLastSearch() {
        search("trust")
        panel.scopeToggle.checked = false
        compare(stubBackend.searches.length, 2)
        panel.searchField.text = "other"
        panel.scopeToggle.checked = true
        compare(stubBackend.searches.length, 2)
    }

    function test_optionChangeForgetsLastSearch() {
        search("trust")
        panel.codedOnlySwitch.checked = true
        panel.scopeToggle.checked = false
        compare(stubBackend.searches.length, 1)
    }

    function test_synonymsAfterTimer() {
        panel.synonymsSwitch.checked = true
        panel.searchField.text = "car"
        compare(panel.synonymRows.length, 0)
        verify(panel.synonymTimer.running)
        tryCompare(panel, "synonymRows", stubBackend.synonymTable.car, generousWait)
        panel.searchField.text = ""
        compare(panel.synonymRows.length, 0)
        verify(!panel.synonymTimer.running)
    }

    function test_termWithBlankGetsNoSynonyms() {
        panel.synonymsSwitch.checked = true
        panel.searchField.text = "red car"
        panel.updateSynonyms()
        compare(panel.synonymRows.length, 0)
        compare(stubBackend.synonymLookups.length, 0)
    }

    function test_switchOffClearsSynonyms() {
        panel.synonymsSwitch.checked = true
        panel.searchField.text = "car"
        panel.updateSynonyms()
        panel.toggleSynonym("auto", true)
        panel.synonymsSwitch.checked = false
        compare(panel.synonymRows.length, 0)
        compare(panel.selectedSynonyms.length, 0)
    }

    // A new synonym list drops the choice, except when a history entry is put back.
    function test_restoringKeepsChosenSynonyms() {
        panel.synonymsSwitch.checked = true
        panel.searchField.text = "car"
        panel.updateSynonyms()
        panel.toggleSynonym("automobile", true)
        search("car")
        compare(stubBackend.searches[0].synonyms, ["automobile"])
        compare(panel.__historyModel[0].text, "Term: car | ALL: Y | WW: N | SYN: Y | ALT: N | CTO: N")

        panel.searchField.text = "bus"
        panel.updateSynonyms()
        compare(panel.selectedSynonyms, [])

        panel.restoreHistory(0)
        compare(panel.searchField.text, "car")
        compare(panel.synonymRows, stubBackend.synonymTable.car)
        compare(panel.selectedSynonyms, ["automobile"])
        wait(700)
        compare(panel.selectedSynonyms, ["automobile"])
    }

    // Enter pressed before the synonyms of a new term were looked up: the search takes the
    // new term's synonyms, of which none is chosen, never those chosen for the word before.
    function test_quickSecondSearchTakesItsOwnSynonyms() {
        panel.synonymsSwitch.checked = true
        panel.searchField.text = "car"
        tryCompare(panel, "synonymRows", stubBackend.synonymTable.car, generousWait)
        panel.toggleSynonym("auto", true)
        verify(panel.doSearch())
        compare(stubBackend.searches[0].synonyms, ["auto"])

        panel.searchField.text = "bus"
        verify(panel.synonymTimer.running)
        verify(panel.doSearch())
        compare(stubBackend.searches[1].term, "bus")
        compare(stubBackend.searches[1].synonyms, [])
        compare(panel.__historyModel[0].text, "Term: bus | ALL: Y | WW: N | SYN: N | ALT: N | CTO: N")
        compare(panel.synonymRows, stubBackend.synonymTable.bus)
        compare(panel.selectedSynonyms, [])
        verify(!panel.synonymTimer.running)
    }

    function test_restoreBringsBackOptionsAndScope() {
        panel.scopeToggle.checked = false
        panel.alternativeEndingsSwitch.checked = true
        search("hope")
        panel.searchField.text = "x"
        panel.scopeToggle.checked = true
        panel.alternativeEndingsSwitch.checked = false
        var before = stubBackend.searches.length
        panel.restoreHistory(0)
        compare(panel.searchField.text, "hope")
        compare(panel.scopeToggle.checked, false)
        compare(panel.alternativeEndingsSwitch.checked, true)
        compare(stubBackend.searches.length, before)
    }

    function test_disabledWhileSearching() {
        verify(panel.enabled)
        stubBackend.searchStarted()
        verify(!panel.enabled)
        stubBackend.searchResultsAvailable([{}, {}, {}])
        stubBackend.searchFinished()
        verify(panel.enabled)
        compare(panel.resultsCount, 3)
    }

    function test_dockTogglesMinimised() {
        mouseClick(panel.dockButton)
        verify(CentralManager.searchPanelMinimized)
        compare(panel.dockButton.text, "")
        mouseClick(panel.dockButton)
        verify(!CentralManager.searchPanelMinimized)
        compare(panel.dockButton.text, "Dock")
        verify(panel.minimizedWidth > 0)
    }

    function test_focusWhenShown() {
        panel.searchField.text = "kept"
        CentralManager.searchPanelMinimized = true
        CentralManager.searchPanelMinimized = false
        verify(panel.searchField.activeFocus)
        compare(panel.searchField.selectedText, "kept")
    }

    function test_enterSearches() {
        panel.searchField.forceActiveFocus()
        panel.searchField.text = "enter"
        keyClick(Qt.Key_Return)
        compare(stubBackend.searches.length, 1)
    }

    // Other endings of a word: "hoping" finds the "hoped" of "I hoped it would work out"; the
    // stem alone is no word searched for, so "worked" does not find "work".
    function test_realSearchWithEndings_data() {
        return [ { tag: "endings find another ending", term: "hoping", endings: true, count: 1 },
                 { tag: "without endings the word alone", term: "hoping", endings: false, count: 0 },
                 { tag: "a cut ending leaves no bare stem", term: "worked", endings: true, count: 0 } ]
    }

    function test_realSearchWithEndings(data) {
        var real = createTemporaryObject(Qt.createComponent("qrc:///qml/search/SearchPanel.qml"), test)
        var spy = Qt.createQmlObject("import QtTest 1.2; SignalSpy { signalName: 'searchFinished' }", test)
        spy.target = appHelper
        real.alternativeEndingsSwitch.checked = data.endings
        real.searchField.text = data.term
        verify(real.doSearch())
        spy.wait(30000)
        compare(real.resultsCount, data.count)
    }

    // Through the application helper itself, once it offers the search.
    function test_realSearch() {
        if (typeof appHelper.search !== "function")
            skip("appHelper.search is not available in this build yet")
        var real = createTemporaryObject(Qt.createComponent("qrc:///qml/search/SearchPanel.qml"), test)
        var started = false
        var spy = Qt.createQmlObject("import QtTest 1.2; SignalSpy { signalName: 'searchFinished' }", test)
        spy.target = appHelper
        real.searchField.text = "trusted"
        verify(real.doSearch())
        spy.wait(generousWait)
        compare(real.resultsCount, 1)
    }
}
