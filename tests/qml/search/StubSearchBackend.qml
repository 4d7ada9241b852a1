import QtQuick 2.12

// Stands in for the application helper's search: records each call and answers the
// synonym look-up from a table.
QtObject {
    property var searches: []
    property var synonymLookups: []
    property var synonymTable: ({})
    property var pieces: []

    signal searchStarted()
    signal searchResultsAvailable(var results)
    signal searchFinished()

    function search(term, sourceId, wholeWords, alternativeEndings, codedOnly, synonyms, criteria, isAnd) {
        searches = searches.concat([{ term: term, sourceId: sourceId, wholeWords: wholeWords,
                                      alternativeEndings: alternativeEndings, codedOnly: codedOnly,
                                      synonyms: synonyms, criteria: criteria, isAnd: isAnd }])
    }

    function synonyms(word) {
        synonymLookups = synonymLookups.concat([word])
        return synonymTable[word] || []
    }

    function extendedSearchResult(sourceId, questionId, start, length) {
        pieces = pieces.concat([{ start: start, length: length }])
        return { answer: "", sourceId: sourceId, questionId: questionId }
    }

    function reset() {
        searches = []
        synonymLookups = []
        pieces = []
    }
}
