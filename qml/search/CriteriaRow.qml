import QtQuick 2.12
import QtQuick.Controls 1.4
import QtQuick.Layouts 1.12
import "../singletons"

// One further criterion of the search: a property, an operator and a value.
RowLayout {
    id: row

    // Entries of the property combo: { text, kind, keyId } with kind one of "none",
    // "author", "zelbi", "group" and "property".
    property var properties: []
    // The value lists the combo offers per kind: { authors, zelbis, groups } as lists of
    // { text, value }.
    property var valueLists: ({ authors: [], zelbis: [], groups: [] })

    readonly property var currentProperty: properties.length > 0 && propertyCombo.currentIndex >= 0
                                           ? properties[Math.min(propertyCombo.currentIndex, properties.length - 1)]
                                           : { text: "-", kind: "none", keyId: 0 }
    readonly property string kind: currentProperty.kind
    readonly property var operators: kind === "property" ? ["=", "!=", ">", ">=", "<", "<="] : ["=", "!="]
    property var values: []
    readonly property alias propertyIndex: propertyCombo.currentIndex
    readonly property string operatorText: operators[Math.max(0, operatorCombo.currentIndex)] || "="
    readonly property var currentValue: valueCombo.currentIndex >= 0 && valueCombo.currentIndex < values.length
                                        ? values[valueCombo.currentIndex] : null

    // A combo was changed by the user.
    signal edited()

    spacing: Units.dp(4)

    function __valuesFor(entry) {
        switch (entry.kind) {
        case "author": return valueLists.authors
        case "zelbi": return valueLists.zelbis
        case "group": return valueLists.groups
        case "property":
            return bzxFile.metadataValues(entry.keyId).map(function (value) {
                return { text: String(value.value), value: value.value }
            })
        default: return []
        }
    }

    function __refreshValues(keepValue) {
        var kept = keepValue ? currentValue : null
        values = __valuesFor(currentProperty)
        valueCombo.currentIndex = kept ? __indexOfValue(kept.value) : -1
    }

    function __indexOfValue(value) {
        for (var i = 0; i < values.length; ++i) {
            if (String(values[i].value) === String(value))
                return i
        }
        return -1
    }

    function __indexOfProperty(predicate) {
        for (var i = 0; i < properties.length; ++i) {
            if (predicate(properties[i]))
                return i
        }
        return 0
    }

    function choose(propertyIndex, operator, value) {
        propertyCombo.currentIndex = propertyIndex
        __refreshValues(false)
        operatorCombo.currentIndex = Math.max(0, operators.indexOf(operator === undefined ? "=" : operator))
        valueCombo.currentIndex = value === undefined || value === null ? -1 : __indexOfValue(value)
    }

    function clear() {
        choose(0, "=", null)
    }

    // The map the search receives, or null for a row without a property.
    function serialise() {
        if (kind === "none")
            return null
        return {
            author: kind === "author",
            zelbi: kind === "zelbi",
            zelbiGroup: kind === "group",
            property: kind === "property" ? currentProperty.keyId : null,
            value: currentValue ? currentValue.value : null,
            operator: operatorText
        }
    }

    function restore(criterion) {
        if (!criterion) {
            clear()
            return
        }
        var index = __indexOfProperty(function (entry) {
            if (criterion.author)
                return entry.kind === "author"
            if (criterion.zelbi)
                return entry.kind === "zelbi"
            if (criterion.zelbiGroup)
                return entry.kind === "group"
            return entry.kind === "property" && entry.keyId === criterion.property
        })
        choose(index, criterion.operator, criterion.value)
    }

    // The lists changed under the row: keep its choice where it still exists.
    function refresh() {
        var keyId = currentProperty.keyId
        var kindNow = kind
        var operator = operatorText
        var value = currentValue ? currentValue.value : null
        var index = __indexOfProperty(function (entry) {
            return entry.kind === kindNow && (kindNow !== "property" || entry.keyId === keyId)
        })
        choose(index, operator, value)
    }

    PlainTextComboBox {
        id: propertyCombo
        Layout.preferredWidth: Units.dp(110)
        model: row.properties
        textRole: "text"
        Accessible.description: qsTr("Select property type.")
        onActivated: {
            row.choose(index, "=", null)
            row.edited()
        }
    }

    PlainTextComboBox {
        id: operatorCombo
        Layout.preferredWidth: Units.dp(56)
        model: row.operators
        onActivated: row.edited()
    }

    PlainTextComboBox {
        id: valueCombo
        Layout.fillWidth: true
        enabled: row.kind !== "none"
        model: row.values
        textRole: "text"
        Accessible.description: qsTr("Select property value.")
        onActivated: row.edited()
    }
}
