import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"
import "qrc:///qml/search"

TestCase {
    id: test
    name: "SearchCriteria"
    when: windowShown
    visible: true
    width: 600
    height: 400

    Component {
        id: blockComponent
        CriteriaBlock { width: 500 }
    }

    property var block: null

    function initTestCase() {
        verify(fixture.reopen())
        undoManager.addMetadataKeyAndValues("Age", ["20", "30"])
        undoManager.addGroup(1, "Early")
        tryVerify(function () { return bzxFile.metadataKeys().length === 1 && bzxFile.groups().length === 1 }, generousWait)
    }

    function init() {
        block = createTemporaryObject(blockComponent, test)
        verify(block)
        // The store reloads its lists after an edit: the block follows once they are back.
        tryVerify(function () { return block.valueLists.groups.length === 1 && block.valueLists.zelbis.length === 3 }, generousWait)
    }

    function indexOfKind(kind, text) {
        for (var i = 0; i < block.properties.length; ++i) {
            var entry = block.properties[i]
            if (entry.kind === kind && (text === undefined || entry.text === text))
                return i
        }
        return -1
    }

    function valueFor(list, text) {
        for (var i = 0; i < list.length; ++i) {
            if (list[i].text === text)
                return list[i].value
        }
        return undefined
    }

    function test_propertyEntries() {
        var texts = block.properties.map(function (entry) { return entry.text })
        compare(texts.slice(0, 5), ["-", "Author", "Zelbi", "Group", "Age"])
        compare(valueFor(block.valueLists.zelbis, "#1: Trust"), 1)
        compare(valueFor(block.valueLists.groups, "1: Early"), 1)
    }

    function test_operatorsPerKind() {
        block.row(0).choose(indexOfKind("author"), "=", null)
        compare(block.row(0).operators, ["=", "!="])
        block.row(0).choose(indexOfKind("property", "Age"), "=", null)
        compare(block.row(0).operators, ["=", "!=", ">", ">=", "<", "<="])
    }

    // Each row becomes the map the search reads; a row left at "-" is left out.
    function test_serialise_data() {
        return [
            { tag: "none", kind: "none", operator: "=", value: null, expected: [] },
            { tag: "author", kind: "author", operator: "=", value: "Ann",
              expected: [{ author: true, zelbi: false, zelbiGroup: false, property: null, value: "Ann", operator: "=" }] },
            { tag: "zelbi", kind: "zelbi", operator: "!=", value: 2,
              expected: [{ author: false, zelbi: true, zelbiGroup: false, property: null, value: 2, operator: "!=" }] },
            { tag: "group", kind: "group", operator: "=", value: 1,
              expected: [{ author: false, zelbi: false, zelbiGroup: true, property: null, value: 1, operator: "=" }] },
            { tag: "property", kind: "property", operator: "<=", value: "30",
              expected: [{ author: false, zelbi: false, zelbiGroup: false, property: "key", value: "30", operator: "<=" }] }
        ]
    }

    function test_serialise(data) {
        var row = block.row(1)
        if (data.kind === "author") {
            // Answers of the fixture carry no author: give the combo one to offer.
            var lists = block.valueLists
            block.valueLists = { authors: [{ text: "Ann", value: "Ann" }], zelbis: lists.zelbis, groups: lists.groups }
        }
        row.choose(Math.max(0, indexOfKind(data.kind)), data.operator, data.value)
        var expected = JSON.parse(JSON.stringify(data.expected))
        if (data.kind === "property")
            expected[0].property = bzxFile.metadataKeys()[0].keyId
        compare(JSON.stringify(block.serialise()), JSON.stringify(expected))
    }

    function test_restoreAndClear() {
        var criteria = [
            { author: false, zelbi: true, zelbiGroup: false, property: null, value: 3, operator: "!=" },
            { author: false, zelbi: false, zelbiGroup: false, property: bzxFile.metadataKeys()[0].keyId,
              value: "20", operator: ">" }
        ]
        block.restore(criteria, false)
        compare(JSON.stringify(block.serialise()), JSON.stringify(criteria))
        verify(!block.isAndOperator)
        block.clear()
        compare(block.serialise(), [])
        compare(block.row(0).operatorText, "=")
    }

    function test_chooseNoneEmptiesValue() {
        block.row(0).choose(indexOfKind("zelbi"), "=", 1)
        block.row(0).choose(0)
        compare(block.row(0).currentValue, null)
        compare(block.row(0).values.length, 0)
    }

    function test_operatorLabelToggles() {
        waitForRendering(block, generousWait)
        var label = findChild(block, "criteriaOperator")
        compare(label.text, "AND")
        mouseClick(label)
        compare(label.text, "OR")
        verify(!block.isAndOperator)
    }

    function test_newKeyReachesTheCombo() {
        undoManager.addMetadataKeyAndValues("Town", ["Oslo"])
        tryVerify(function () { return indexOfKind("property", "Town") > 0 }, generousWait)
    }
}
