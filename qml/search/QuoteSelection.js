.pragma library

// The selection over a list of quote items (SearchResultsItem), as it goes to the
// clipboard: each quote's selected text followed by a line naming its source.

function separator(quote) {
    return "\n\n-- " + quote.sourceTitle + " --\n\n\n"
}

// quotes: the items in list order; missing ones (not made yet) are passed over.
function selectedText(quotes) {
    var text = ""
    for (var i = 0; i < quotes.length; ++i) {
        var quote = quotes[i]
        if (quote && quote.hasSelectedText)
            text += quote.selectedText() + separator(quote)
    }
    return text
}
