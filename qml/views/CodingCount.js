.pragma library

// The coding count of a zelbi as labels show it: its own highlights, and in brackets
// those of its children and grandchildren too when they add any.
function total(store, zelbiId) {
    return store.highlightsCountWithChildren(zelbiId)
}

function text(own, sum) {
    return sum === own ? String(own) : "%1 (%2)".arg(own).arg(sum)
}
