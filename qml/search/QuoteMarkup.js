.pragma library

// The search marks a hit as <b><u><font color="orange">hit</font></u></b>. The text view
// reads only the stored formatting tags and shows every other tag as text, so the colour
// tags of the mark are taken out here and the hit shows bold and underlined; a font tag
// anywhere else is the user's own text and stays.
var markOpening = "<b><u><font color=\"orange\">"
var markClosing = "</font></u></b>"

function forTextView(markup) {
    if (markup === undefined || markup === null)
        return ""
    var text = String(markup)
    var result = ""
    var from = 0
    while (true) {
        var open = text.indexOf(markOpening, from)
        if (open < 0)
            break
        var close = text.indexOf(markClosing, open + markOpening.length)
        if (close < 0)
            break
        result += text.substring(from, open) + "<b><u>"
                + text.substring(open + markOpening.length, close) + "</u></b>"
        from = close + markClosing.length
    }
    return result + text.substring(from)
}
