import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/sources/SourceTabs.js" as SourceTabs

TestCase {
    name: "SourceTabRules"

    function test_parseSaved_data() {
        return [
            { tag: "array", text: "[3,1,2]", ids: [3, 1, 2] },
            { tag: "not json", text: "3,1", ids: [] },
            { tag: "object", text: "{\"a\":1}", ids: [] },
            { tag: "duplicates and junk", text: "[2,\"x\",2,1.5,null,4]", ids: [2, 4] },
            { tag: "empty", text: "", ids: [] }
        ]
    }

    function test_parseSaved(data) {
        compare(SourceTabs.parseSaved(data.text), data.ids)
    }

    function test_switched_data() {
        return [
            { tag: "new id first, last dropped", ids: [1, 2, 3], id: 4, result: [4, 1, 2] },
            { tag: "shown id stays in place", ids: [1, 2, 3], id: 2, result: [1, 2, 3] },
            { tag: "room left", ids: [1], id: 5, result: [5, 1] },
            { tag: "too long is trimmed", ids: [1, 2, 3, 4], id: 2, result: [1, 2, 3] }
        ]
    }

    function test_switched(data) {
        compare(SourceTabs.switched(data.ids, data.id), data.result)
    }

    function test_withNewSource() {
        compare(SourceTabs.withNewSource([1, 2, 3], 9), [9, 1, 2])
        compare(SourceTabs.withNewSource([1, 2, 3], 3), [3, 1, 2])
    }

    function test_cleaned_data() {
        return [
            { tag: "gone ids dropped, filled from rows", ids: [9, 2], exist: [1, 2, 3, 4], rows: [1, 2, 3, 4],
              result: [2, 1, 3] },
            { tag: "no saved ids", ids: [], exist: [1, 2, 3, 4, 5], rows: [1, 2, 3, 4, 5], result: [1, 2, 3] },
            { tag: "fewer sources than tabs", ids: [], exist: [7], rows: [7], result: [7] },
            { tag: "none left", ids: [4], exist: [], rows: [], result: [] },
            { tag: "rows without id skipped", ids: [], exist: [2], rows: [-1, 0, 2], result: [2] }
        ]
    }

    function test_cleaned(data) {
        var exists = function (id) { return data.exist.indexOf(id) >= 0 }
        compare(SourceTabs.cleaned(data.ids, exists, data.rows), data.result)
    }
}
