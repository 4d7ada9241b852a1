.pragma library

// The project preferences that the interface keeps in the project file: their keys,
// defaults and ranges, and how stored text becomes a value again.

var highlightsColumnWidth = { key: "HighlightsColumn.Width", defaultValue: 55, minimum: 30, maximum: 150 }
var sourceFontSize = { key: "Source.FontSize", defaultValue: 13, minimum: 10, maximum: 24 }
var showNumberOfCodings = { key: "CircleZelbi.ShowNumberOfCodings", defaultValue: false }
var generateOverlapViews = { key: "Report.GenerateOverlapViews", defaultValue: false }
var generateHierarchyViews = { key: "Report.GenerateHierarchyViews", defaultValue: false }
var sourcesListCurrentIds = { key: "SourcesList.CurrentIds" }

var keys = [highlightsColumnWidth.key, sourceFontSize.key, showNumberOfCodings.key,
            generateOverlapViews.key, generateHierarchyViews.key]

// A stored number: the whole number the text starts with, clamped to the preference's
// range; text that is no number gives the preference's default.
function toNumber(stored, preference) {
    var value = typeof stored === "number" ? Math.floor(stored) : parseInt(String(stored), 10)
    if (isNaN(value))
        return preference.defaultValue
    return Math.min(preference.maximum, Math.max(preference.minimum, value))
}

// The store keeps booleans as '1' and '0': only '1' is on. A boolean is the default the
// read was given back because the project has no row for the key.
function toFlag(stored) {
    if (typeof stored === "boolean")
        return stored
    return String(stored) === "1"
}
