import QtQuick 2.12
import "../singletons"

// The quotes of zelbis, written by the hierarchy and overlap views; a quote may repeat.
SearchResultsPanelBase {
    id: page

    emptyText: qsTr("No Quotes to Display")

    quoteComponent: SearchResultsItem {
        id: quote
        fetchPiece: function (sourceId, questionId, start, length) {
            return bzxFile.partialAnswer(sourceId, questionId, start, length)
        }
        onQuoteChanged: {
            if (!quote.quote)
                return
            var row = quote.quote
            sourceId = row.sourceId
            questionId = row.questionId
            question = row.question === undefined ? "" : row.question
            var source = bzxFile.source(row.sourceId)
            sourceTitle = source && source.title !== undefined ? source.title : ""
            showPiece(row.answer === undefined ? "" : String(row.answer), row.start ? row.start : (row.offset || 0))
        }
    }

    Connections {
        target: CentralManager
        function onNotifyStructuredQuestionChanged() { page.clearRows() }
        function onHasFileOpenChanged() { page.clearRows() }
    }
}
