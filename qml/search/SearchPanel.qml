import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import "../singletons"
import "SearchHistory.js" as SearchHistory

// The search panel: a term, its scope and options, chosen synonyms and further criteria,
// sent to the application helper; the results go to the quote list.
Rectangle {
    id: panel

    // What runs the searches: search(...), synonyms(word) and the signals searchStarted,
    // searchResultsAvailable and searchFinished. Tests hand in their own.
    property var backend: appHelper
    readonly property bool backendSearches: backend !== null && typeof backend.search === "function"

    property var selectedSynonyms: []
    property var synonymRows: []
    // The term the synonym rows were looked up for; they follow the typing only once it pauses.
    property string __synonymsTerm: ""
    property string __previousSearchTerm: ""
    property var __historyModel: []
    property var __synonymsToRestore: null
    property int resultsCount: 0
    property bool searching: false
    // While a history entry is put back, the controls' own reactions wait.
    property bool __restoring: false

    readonly property alias searchField: searchField
    readonly property alias scopeToggle: scopeToggle
    readonly property alias wholeWordsSwitch: wholeWordsSwitch
    readonly property alias alternativeEndingsSwitch: alternativeEndingsSwitch
    readonly property alias codedOnlySwitch: codedOnlySwitch
    readonly property alias synonymsSwitch: synonymsSwitch
    readonly property alias criteria: criteria
    readonly property alias synonymTimer: synonymTimer
    readonly property alias dockButton: dockButton
    // The width of the strip left when minimised.
    readonly property real minimizedWidth: (controls.x + dockRow.x + dockButton.x + dockButton.width) * 2 / 3

    color: ApplicationStyle.main_color
    enabled: !searching

    function updateSynonyms() {
        var term = searchField.text.trim()
        if (!synonymsSwitch.checked) {
            __synonymsTerm = term
            synonymRows = []
            selectedSynonyms = []
            __synonymsToRestore = null
            return
        }
        var rows = []
        if (term !== "" && !/\s/.test(term) && backend && typeof backend.synonyms === "function")
            rows = backend.synonyms(term)
        __setSynonymRows(rows)
    }

    function __setSynonymRows(rows) {
        __synonymsTerm = searchField.text.trim()
        synonymRows = rows
        if (__synonymsToRestore === null || __synonymsToRestore !== searchField.text)
            selectedSynonyms = []
        __synonymsToRestore = null
    }

    function toggleSynonym(synonym, chosen) {
        var list = selectedSynonyms.filter(function (item) { return item !== synonym })
        if (chosen)
            list.push(synonym)
        selectedSynonyms = list
    }

    // Starts a search with the panel's state; false when there is nothing to search for.
    function doSearch() {
        var term = searchField.text.trim()
        if (term === "")
            return false
        // A search started before the synonyms of its term were looked up must not take
        // those chosen for the word typed before: the list is brought up to date first,
        // which leaves nothing of a new term chosen.
        if (synonymsSwitch.checked && __synonymsTerm !== term) {
            synonymTimer.stop()
            updateSynonyms()
        }
        var synonyms = selectedSynonyms.filter(function (synonym) {
            return synonymRows.some(function (row) { return row.synonym === synonym })
        })
        __previousSearchTerm = searchField.text
        var sourceId = scopeToggle.checked ? 0 : CentralManager.currentSourceId
        var query = criteria.serialise()
        var data = {
            term: term,
            query: query,
            selectedSynonyms: synonyms,
            synonyms: synonymsSwitch.checked,
            similarWords: alternativeEndingsSwitch.checked,
            wholeWordsOnly: wholeWordsSwitch.checked,
            codedTextOnly: codedOnlySwitch.checked,
            all: scopeToggle.checked,
            criteriaOperator: criteria.isAndOperator
        }
        __historyModel = SearchHistory.withEntry(__historyModel, SearchHistory.makeEntry(data))
        if (!backendSearches) {
            console.warn("The search is not available in this build")
            return false
        }
        backend.search(term, sourceId, wholeWordsSwitch.checked, alternativeEndingsSwitch.checked,
                       codedOnlySwitch.checked, synonyms, query, criteria.isAndOperator)
        return true
    }

    function restoreHistory(index) {
        if (index < 0 || index >= __historyModel.length)
            return
        var data = __historyModel[index].data
        __restoring = true
        synonymsSwitch.checked = data.synonyms
        wholeWordsSwitch.checked = data.wholeWordsOnly
        alternativeEndingsSwitch.checked = data.similarWords
        codedOnlySwitch.checked = data.codedTextOnly
        scopeToggle.checked = data.all
        criteria.restore(data.query, data.criteriaOperator)
        searchField.text = data.term
        synonymTimer.stop()
        selectedSynonyms = data.selectedSynonyms.slice()
        __synonymsToRestore = data.term
        updateSynonyms()
        __restoring = false
    }

    function __forgetLastSearch() {
        if (!__restoring)
            __previousSearchTerm = ""
    }

    function __takeFocus() {
        if (visible && CentralManager.showSearchPanel && !CentralManager.searchPanelMinimized) {
            searchField.forceActiveFocus()
            searchField.selectAll()
        }
    }

    onVisibleChanged: __takeFocus()

    Connections {
        target: CentralManager
        function onShowSearchPanelChanged() { panel.__takeFocus() }
        function onSearchPanelMinimizedChanged() { panel.__takeFocus() }
    }

    Connections {
        target: panel.backend
        ignoreUnknownSignals: true
        function onSearchStarted() { panel.searching = true }
        function onSearchFinished() { panel.searching = false }
        function onSearchResultsAvailable(results) { panel.resultsCount = results.length }
    }

    Timer {
        id: synonymTimer
        interval: 500
        onTriggered: panel.updateSynonyms()
    }

    ColumnLayout {
        id: controls
        anchors.fill: parent
        anchors.margins: ApplicationStyle.default_margin
        spacing: Units.dp(6)

        RowLayout {
            id: dockRow
            Layout.fillWidth: true

            Button {
                id: dockButton
                text: CentralManager.searchPanelMinimized ? "" : qsTr("Dock")
                // As wide without its label, so the docked strip keeps a part of it to click.
                Layout.preferredWidth: Units.dp(80)
                onClicked: CentralManager.searchPanelMinimized = !CentralManager.searchPanelMinimized
                onHoveredChanged: {
                    var message = CentralManager.searchPanelMinimized ? qsTr("Expand the Search Panel.")
                                                                       : qsTr("Minimise the Search Panel.")
                    if (hovered)
                        CentralManager.showStatusMessage(message, 5000)
                    else
                        CentralManager.dismissStatusMessage(message)
                }
            }

            Item { Layout.fillWidth: true }

            Text {
                objectName: "resultsCount"
                text: panel.resultsCount
                color: ApplicationStyle.default_text_color
            }
        }

        RowLayout {
            Layout.fillWidth: true

            Button {
                id: scopeToggle
                checkable: true
                checked: true
                text: checked ? qsTr("All") : qsTr("Current")
                tooltip: qsTr("Toggle search scope - current or all sources.")
                Layout.preferredWidth: Units.dp(36)
                onCheckedChanged: {
                    if (!panel.__restoring && searchField.text === panel.__previousSearchTerm
                            && panel.__previousSearchTerm !== "")
                        panel.doSearch()
                }
            }

            TextField {
                id: searchField
                Layout.fillWidth: true
                placeholderText: qsTr("Enter search term...")
                onTextChanged: {
                    if (panel.__restoring)
                        return
                    if (text === "") {
                        synonymTimer.stop()
                        panel.__setSynonymRows([])
                    } else {
                        synonymTimer.restart()
                    }
                }
                onAccepted: panel.doSearch()
            }

            PlainTextComboBox {
                id: historyCombo
                objectName: "searchHistory"
                Layout.preferredWidth: Units.dp(36)
                // "Search History" cannot be read in 36 dp: the closed combo shows a sign
                // for it, the list opens with the words.
                shownText: "\u21ba"
                Accessible.name: qsTr("Search History")
                model: [qsTr("Search History")].concat(panel.__historyModel.map(function (entry) {
                    return entry.text
                }))
                onActivated: {
                    // The combo never keeps a choice: the first entry is its title.
                    currentIndex = 0
                    panel.restoreHistory(index - 1)
                }
            }

            Button {
                text: qsTr("Search")
                onClicked: panel.doSearch()
            }
        }

        OptionSwitch {
            id: wholeWordsSwitch
            text: qsTr("Whole words only.")
        }
        OptionSwitch {
            id: alternativeEndingsSwitch
            text: qsTr("Include words with alternative endings (-ed, -ing, etc).")
        }
        OptionSwitch {
            id: codedOnlySwitch
            text: qsTr("Search coded text only.")
            onCheckedChanged: panel.__forgetLastSearch()
        }
        OptionSwitch {
            id: synonymsSwitch
            text: qsTr("Synonyms and similar expressions.")
            onCheckedChanged: {
                panel.__forgetLastSearch()
                if (!panel.__restoring)
                    panel.updateSynonyms()
            }
        }

        SynonymList {
            Layout.fillWidth: true
            Layout.preferredHeight: Units.dp(120)
            rows: panel.synonymRows
            selected: panel.selectedSynonyms
            synonymsEnabled: synonymsSwitch.checked
            onToggled: panel.toggleSynonym(synonym, chosen)
        }

        CriteriaBlock {
            id: criteria
            Layout.fillWidth: true
            onEdited: panel.__forgetLastSearch()
        }

        Item { Layout.fillHeight: true }
    }
}
