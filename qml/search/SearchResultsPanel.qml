import QtQuick 2.12
import "../singletons"

// The quotes a search found.
SearchResultsPanelBase {
    id: page

    // Where results come from: the application helper, or a test's stand-in.
    property var backend: appHelper

    emptyText: qsTr("No Results to Display")

    quoteComponent: SearchResultsItem {
        id: quote
        opacity: 0
        searchMarks: true
        fetchPiece: function (sourceId, questionId, start, length) {
            return page.backend.extendedSearchResult(sourceId, questionId, start, length)
        }
        onQuoteChanged: {
            if (!quote.quote)
                return
            var row = quote.quote
            sourceId = row.sourceId
            questionId = row.questionId
            question = row.question === undefined ? "" : row.question
            sourceTitle = row.sourceTitle === undefined ? "" : row.sourceTitle
            var markup = row.text !== undefined ? row.text : row.answer
            showPiece(markup === undefined ? "" : String(markup),
                      row.startIndex !== undefined ? row.startIndex : (row.offset || 0))
        }
        NumberAnimation on opacity { to: 1; duration: 500 }
    }

    Connections {
        target: page.backend
        ignoreUnknownSignals: true
        function onSearchStarted() { page.searching = true }
        function onSearchFinished() { page.searching = false }
        function onSearchResultsAvailable(results) { page.setRows(results) }
    }

    Connections {
        target: CentralManager
        function onNotifyStructuredQuestionChanged() { page.clearRows() }
        function onHasFileOpenChanged() { page.clearRows() }
    }
}
