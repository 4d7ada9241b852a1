import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"
import "../common"
import "../views/quotes"

// The pages of the right column: the source panel at the bottom, and above it whichever
// of the properties, search results, properties overview and quote pages the shared state
// asks for, in that order.
StackView {
    id: stack

    // Carries text dragged out of the quote pages' quotes, as out of the source panel.
    property var textDrag: null

    // The documents of the pages above the source panel, by key.
    readonly property var documents: ({
        metadata: "properties/MetadataPanel.qml",
        search: "search/SearchResultsPanel.qml",
        overview: "properties/MetadataSummaryPanel.qml",
        partialAnswers: "search/PartialAnswersPanel.qml",
        zelbiOverview: "properties/MetadataSummaryPanel.qml"
    })
    // The content of the page on top; null for the source panel.
    readonly property var currentPage: currentItem && currentItem.pageKey !== undefined ? currentItem.item : null
    function wantedPages() {
        var keys = []
        if (CentralManager.showMetadataPanel)
            keys.push("metadata")
        if (CentralManager.showSearchPanel)
            keys.push("search")
        if (CentralManager.showMetadataOverviewPanel)
            keys.push("overview")
        if (CentralManager.showingOverlapOrHierarchy)
            keys.push("partialAnswers")
        if (CentralManager.showMetadataForZelbi)
            keys.push("zelbiOverview")
        return keys
    }

    // Pops the pages that are no longer wanted and pushes the new ones.
    function sync() {
        var wanted = wantedPages()
        var kept = 0
        while (kept < wanted.length && kept + 1 < depth && get(kept + 1, StackView.DontLoad).pageKey === wanted[kept])
            ++kept
        if (depth > kept + 1)
            pop(get(kept, StackView.DontLoad))
        for (var i = kept; i < wanted.length; ++i)
            push({ item: page, properties: { pageKey: wanted[i], document: documents[wanted[i]] } })
    }


    // The quote list hands each row to an item it makes in the background. A stored answer
    // row stays a reference into the list's model, which an item made after a project
    // change would read freed: the list gets plain copies.
    function plainQuote(row) {
        return { answerId: row.answerId, questionId: row.questionId, sourceId: row.sourceId, answer: row.answer,
                 offset: row.offset, question: row.question, sourceTitle: row.sourceTitle }
    }

    // Hands a loaded page what it shows: the zelbis' quotes and the zelbis whose sources'
    // properties are summed up come from the hierarchy and overlap views.
    function feed(pageKey, item) {
        if (!item)
            return
        if (item.textDrag !== undefined)
            item.textDrag = textDrag
        if (pageKey === "partialAnswers")
            item.setRows(ZelbiQuotes.partialAnswers.map(plainQuote))
        else if (pageKey === "zelbiOverview")
            item.zelbiIds = ZelbiQuotes.zelbiIds
        else if (pageKey === "overview")
            item.reload()
    }

    Component {
        id: page
        DocumentLoader {
            id: pageLoader
            property string pageKey
            onLoaded: stack.feed(pageKey, item)

            Connections {
                target: ZelbiQuotes
                function onPartialAnswersChanged() {
                    if (pageLoader.pageKey === "partialAnswers")
                        stack.feed(pageLoader.pageKey, pageLoader.item)
                }
                function onZelbiIdsChanged() {
                    if (pageLoader.pageKey === "zelbiOverview")
                        stack.feed(pageLoader.pageKey, pageLoader.item)
                }
            }
        }
    }

    Connections {
        target: CentralManager
        function onShowMetadataPanelChanged() { stack.sync() }
        function onShowSearchPanelChanged() { stack.sync() }
        function onShowMetadataOverviewPanelChanged() { stack.sync() }
        function onShowingOverlapOrHierarchyChanged() { stack.sync() }
        function onShowMetadataForZelbiChanged() { stack.sync() }
    }
}
