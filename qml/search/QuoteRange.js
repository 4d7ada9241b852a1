.pragma library

// The spans a quote asks for when it is widened, from where the quote starts in the
// stored answer (styledOffset) and how long it is.

function before(styledOffset, shownLength) {
    var start = Math.max(0, styledOffset - Math.min(300, Math.max(shownLength, 20)))
    return { start: start, length: styledOffset - start + shownLength }
}

function after(styledOffset, shownLength) {
    return { start: styledOffset, length: shownLength + 40 }
}
