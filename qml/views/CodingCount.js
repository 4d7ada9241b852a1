.pragma library

// The coding count of a zelbi as labels show it: its own highlights, and in brackets
// those of its children and grandchildren too when they add any.
function total(store, zelbiId) {
    var sum = store.highlightsCountForZelbi(zelbiId)
    var children = store.zelbiIds(zelbiId)
    for (var i = 0; i < children.length; ++i) {
        sum += store.highlightsCountForZelbi(children[i])
        var grandchildren = store.zelbiIds(children[i])
        for (var j = 0; j < grandchildren.length; ++j)
            sum += store.highlightsCountForZelbi(grandchildren[j])
    }
    return sum
}

function text(own, sum) {
    return sum === own ? String(own) : "%1 (%2)".arg(own).arg(sum)
}
