.pragma library

// The kinds of criterion a query row offers. code is what the store receives as property
// (a property row sends the metadata key's id instead); typed: the value may be typed in.
var types = [
    { text: "Property", code: "PR", typed: true },
    { text: "Highlight Author", code: "HA", typed: false },
    { text: "Zelbi Author", code: "QA", typed: false },
    { text: "Highlight Date (dd.mm.yyyy)", code: "HD", typed: true },
    { text: "Zelbi Date (dd.mm.yyyy)", code: "QD", typed: true },
    { text: "Group", code: "GR", typed: false },
    { text: "Source Title", code: "ST", typed: false }
]

var authorOperators = ["=", "!="]
var comparisonOperators = ["=", "!=", "<", "<=", ">", ">="]
var junctions = [" AND", " OR"]
var maxRows = 10

function operatorsFor(code) {
    return code === "HA" || code === "QA" ? authorOperators : comparisonOperators
}

// The value choices of a row: [{ text, value }]. lists holds what the panel loaded.
function valueChoices(code, lists, keyId) {
    var i
    var choices = []
    if (code === "HA" || code === "QA") {
        var authors = code === "HA" ? lists.highlightAuthors : lists.zelbiAuthors
        for (i = 0; i < authors.length; ++i)
            choices.push({ text: authors[i], value: authors[i] })
    } else if (code === "GR") {
        for (i = 0; i < lists.groups.length; ++i) {
            // A group's level is its id; its description is its title.
            var group = lists.groups[i]
            choices.push({ text: group.groupId + ": " + group.title, value: group.groupId })
        }
    } else if (code === "ST") {
        for (i = 0; i < lists.sources.length; ++i) {
            var source = lists.sources[i]
            choices.push({ text: source.sourceId + ": " + source.title, value: source.sourceId })
        }
    } else if (code === "PR" && keyId !== undefined && keyId >= 0) {
        var values = lists.metadataValues(keyId)
        for (i = 0; i < values.length; ++i)
            choices.push({ text: values[i].value, value: values[i].value })
    }
    return choices
}

// One row as the store and the report receive it.
function serialise(row) {
    var type = types[row.typeIndex]
    var isProperty = type.code === "PR"
    var value = row.valueText
    if ((type.code === "GR" || type.code === "ST") && row.choiceIndex >= 0 && row.choiceIndex < row.choices.length)
        value = row.choices[row.choiceIndex].value
    return {
        level: row.level,
        value: value,
        operator: row.operatorText,
        junctionOperator: row.junctionText,
        propertyName: isProperty ? row.propertyName : type.text,
        property: isProperty ? row.keyId : type.code,
        propertyType: isProperty ? "MD" : type.code
    }
}
