.pragma library

// The search panel's history: newest first, each entry { text, data } where data holds
// everything needed to run the search again.

var maxSize = 10

function flag(value) {
    return value ? "Y" : "N"
}

function entryText(data) {
    return "Term: " + data.term
            + " | ALL: " + flag(data.all)
            + " | WW: " + flag(data.wholeWordsOnly)
            + " | SYN: " + flag(data.selectedSynonyms.length > 0)
            + " | ALT: " + flag(data.similarWords)
            + " | CTO: " + flag(data.codedTextOnly)
}

function makeEntry(data) {
    return { text: entryText(data), data: data }
}

// The history with the entry first: an identical earlier entry goes, and so does the
// oldest once the history is full.
function withEntry(history, entry) {
    var json = JSON.stringify(entry)
    var result = [entry]
    for (var i = 0; i < history.length && result.length < maxSize; ++i) {
        if (JSON.stringify(history[i]) !== json)
            result.push(history[i])
    }
    return result
}
