import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/singletons"

TestCase {
    name: "Autoposition"

    function test_position_data() {
        return [
            { tag: "one circle sits in the centre", index: 0, count: 1, x: 350, y: 262.5 },
            { tag: "second of two", index: 1, count: 2, x: 560, y: 262.5 },
            { tag: "third of three", index: 2, count: 3, x: 350, y: 420 },
            { tag: "centre of five", index: 4, count: 5, x: 350, y: 262.5 },
            { tag: "last of twelve", index: 11, count: 12, x: 560, y: 446.25 },
            { tag: "grid starts at the margin", index: 0, count: 13, x: 56, y: 42 },
            { tag: "grid of 3 rows and 5 columns, last", index: 12, count: 13, x: 308, y: 357 },
            { tag: "grid, end of first row", index: 4, count: 13, x: 560, y: 42 },
            { tag: "negative index", index: -1, count: 5, x: 0, y: 0 }
        ]
    }

    function test_position(data) {
        var p = CentralManager.getAutoposition(data.index, data.count)
        fuzzyCompare(p.x, data.x, 1e-9)
        fuzzyCompare(p.y, data.y, 1e-9)
    }

    // Every table slot lies inside the canvas, and no two circles of a count share one.
    function test_slotsAreDistinctAndInside() {
        for (var count = 1; count <= 20; ++count) {
            var seen = {}
            for (var i = 0; i < count; ++i) {
                var p = CentralManager.getAutoposition(i, count)
                verify(p.x > 0 && p.x < 700 && p.y > 0 && p.y < 525, count + "/" + i)
                var key = p.x + "," + p.y
                verify(!seen[key], "slot shared at " + count + "/" + i)
                seen[key] = true
            }
        }
    }
}
