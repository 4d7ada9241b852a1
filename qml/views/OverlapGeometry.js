.pragma library

// Where the overlap view puts the zelbis around the chosen one. The angle the last circle
// was placed at is shared by every overlap view, so a view opened after another goes on
// turning from where that one stopped; the report generator resets it for each picture.

var lastAngle = 0

function resetLastAngle() {
    lastAngle = 0
}

// Distance from the centre along one axis: the whole free room for a zelbi that shares
// nothing with the chosen one, a circle's size for the one sharing the most.
function radius(extent, circleSize, factor) {
    return (extent / 2 - 2 * circleSize) * (1 - factor) + circleSize
}

// The centre of the circle of model row `index`, given the angular step for its overlap
// count, in degrees; advances the shared angle.
function place(index, step, width, height, circleWidth, circleHeight, factor) {
    var start = lastAngle
    lastAngle = step % 360
    var a = (index * step + start) * Math.PI / 180
    return {
        x: radius(width, circleWidth, factor) * Math.cos(a) + width / 2,
        y: radius(height, circleHeight, factor) * Math.sin(a) + height / 2
    }
}

// The rows that get a ring, nearest to the centre last: taken from the lowest factor up,
// a ring is drawn when its factor is at least 0.2 above the last ring's, so close factors
// share one ring. Rows are maps with `overlapFactor` and `overlaps`.
function rings(rows) {
    var sorted = rows.slice().sort(function (a, b) { return a.overlapFactor - b.overlapFactor })
    var result = []
    var last = -1
    for (var i = 0; i < sorted.length; ++i) {
        var factor = sorted[i].overlapFactor
        // 1e-9: factors are quotients, and 0.45 - 0.25 must count as 0.2.
        if (factor < 0 || (result.length > 0 && factor < last + 0.2 - 1e-9))
            continue
        result.push(sorted[i])
        last = factor
    }
    return result
}
