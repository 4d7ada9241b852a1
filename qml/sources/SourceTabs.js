.pragma library

// The rules of the source tabs: which ids the tab bar shows, most recently chosen first.
// Pure functions over id lists, so that every rule is tested without a view.

var maxCurrentTabs = 3

function contains(list, id) {
    return list.indexOf(id) >= 0
}

// The saved tab list: the ids of a JSON array of numbers. Text that is no JSON array
// gives no ids, so a damaged preference is cleaned rather than trusted.
function parseSaved(text) {
    var parsed
    try {
        parsed = JSON.parse(String(text))
    } catch (malformed) {
        return []
    }
    if (!Array.isArray(parsed))
        return []
    var ids = []
    for (var i = 0; i < parsed.length; ++i) {
        var id = parsed[i]
        if (typeof id === "number" && isFinite(id) && Math.floor(id) === id && !contains(ids, id))
            ids.push(id)
    }
    return ids
}

function trimmed(ids) {
    return ids.slice(0, maxCurrentTabs)
}

// The tabs after choosing id: a new id goes first and pushes the last one out.
function switched(currentIds, id) {
    var ids = currentIds.slice()
    if (!contains(ids, id)) {
        ids.unshift(id)
        if (ids.length > maxCurrentTabs)
            ids.pop()
    }
    return trimmed(ids)
}

// The tabs after a source was added: it goes first, wherever it was before.
function withNewSource(currentIds, id) {
    var ids = currentIds.filter(function (other) { return other !== id })
    ids.unshift(id)
    return trimmed(ids)
}

// The tabs kept from ids: those whose source still exists, filled up from the list's rows
// in their order (positive ids not yet shown) while there are fewer than the maximum.
function cleaned(ids, exists, rowIds) {
    var kept = ids.filter(function (id) { return exists(id) })
    for (var i = 0; i < rowIds.length && kept.length < maxCurrentTabs && kept.length < rowIds.length; ++i) {
        var id = rowIds[i]
        if (id > 0 && !contains(kept, id))
            kept.push(id)
    }
    return trimmed(kept)
}

function sameIds(a, b) {
    return JSON.stringify(a) === JSON.stringify(b)
}
