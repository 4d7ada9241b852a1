import QtQuick 2.12
import QtTest 1.2
import "qrc:///qml/views/OverlapGeometry.js" as Geometry

TestCase {
    name: "OverlapGeometry"

    function rows(factors) {
        return factors.map(function (factor, i) { return { overlapFactor: factor, overlaps: i } })
    }

    function ringFactors(factors) {
        return Geometry.rings(rows(factors)).map(function (row) { return row.overlapFactor })
    }

    function test_rings_data() {
        return [
            { tag: "ascending", factors: [0, 0.1, 0.25, 0.3, 0.5], rings: [0, 0.25, 0.5] },
            { tag: "as the model sorts, most first", factors: [0.5, 0.3, 0.25, 0.1, 0], rings: [0, 0.25, 0.5] },
            { tag: "exactly 0.2 apart", factors: [0.25, 0.45, 0.65], rings: [0.25, 0.45, 0.65] },
            { tag: "one row", factors: [1], rings: [1] },
            { tag: "none", factors: [], rings: [] },
        ]
    }

    function test_rings(data) {
        compare(JSON.stringify(ringFactors(data.factors)), JSON.stringify(data.rings))
    }

    function test_higherFactorSitsNearerTheCentre() {
        var previous = Infinity
        var factors = [0, 0.1, 0.25, 0.3, 0.5, 1]
        for (var i = 0; i < factors.length; ++i) {
            var r = Geometry.radius(1000, 50, factors[i])
            verify(r < previous, "factor " + factors[i])
            previous = r
        }
        compare(Geometry.radius(1000, 50, 0), 450)
        compare(Geometry.radius(1000, 50, 1), 50, "the most overlapping touches the centre circle's ring")
    }

    function test_placingTurnsFromTheSharedAngle() {
        Geometry.resetLastAngle()
        var first = Geometry.place(0, 90, 1000, 1000, 50, 50, 0)
        compare(first.x, 950)
        compare(first.y, 500)
        compare(Geometry.lastAngle, 90)
        // Row 1 with a step of 90 goes a quarter further, from the last angle.
        var second = Geometry.place(1, 90, 1000, 1000, 50, 50, 0)
        fuzzyCompare(second.x, 50, 1e-6)
        fuzzyCompare(second.y, 500, 1e-6)
        Geometry.resetLastAngle()
        compare(Geometry.lastAngle, 0)
    }
}
