.pragma library

// The leading side sorted by descending count; among equal counts the earlier entry stays
// first (Array.prototype.sort is not stable everywhere).
function sortByCount(entries) {
    var indexed = entries.map(function (entry, index) { return { entry: entry, index: index } })
    indexed.sort(function (a, b) {
        var difference = b.entry.highlights.length - a.entry.highlights.length
        return difference !== 0 ? difference : a.index - b.index
    })
    return indexed.map(function (item) { return item.entry })
}

// The other side in the leading side's order of zelbis; entries the leader lacks follow in
// their previous order.
function followOrder(entries, leading) {
    var position = {}
    leading.forEach(function (entry, index) { position[entry.zelbi.zelbiId] = index })
    var indexed = entries.map(function (entry, index) { return { entry: entry, index: index } })
    indexed.sort(function (a, b) {
        var pa = position[a.entry.zelbi.zelbiId]
        var pb = position[b.entry.zelbi.zelbiId]
        pa = pa === undefined ? leading.length : pa
        pb = pb === undefined ? leading.length : pb
        return pa !== pb ? pa - pb : a.index - b.index
    })
    return indexed.map(function (item) { return item.entry })
}

function largestCount(entries) {
    var largest = 0
    entries.forEach(function (entry) { largest = Math.max(largest, entry.highlights.length) })
    return largest
}

function total(entries) {
    var sum = 0
    entries.forEach(function (entry) { sum += entry.highlights.length })
    return sum
}

// A result circle's diameter: 10 for none, full size for the largest count.
function circleDiameter(count, largest, fullSize) {
    if (largest <= 0)
        return 10
    return (fullSize - 10) * count / largest + 10
}
