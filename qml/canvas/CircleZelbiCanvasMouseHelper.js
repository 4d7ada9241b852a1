.pragma library

// Finding the circles under a point. Both trackers (pointer and drop) use these, so a
// circle is "under" the pointer by one rule everywhere: the point lies in its bounding
// square, whatever its scale.

// Whether the point, given in the coordinates of `from`, lies in the item's square.
function isUnder(item, from, x, y) {
    if (!item || !from)
        return false
    var p = item.mapFromItem(from, x, y)
    return p.x >= 0 && p.y >= 0 && p.x <= item.width && p.y <= item.height
}

// Whether the point lies on a ring of children: its square, grown by the largest half
// circle, since the circles sit on the ring's edge.
function isUnderRing(ring, from, x, y) {
    if (!ring || !from)
        return false
    var margin = ring.parentCircle ? ring.parentCircle.width * 0.75 : 0
    var p = ring.mapFromItem(from, x, y)
    return p.x >= -margin && p.y >= -margin && p.x <= ring.width + margin && p.y <= ring.height + margin
}

// The circles of the wanted level under the point, topmost first. The search walks the
// visible children of root from the last (drawn on top) to the first. It does not enter
// the path of a deeper level than the one wanted, so a search for top-level circles does
// not wander through every child ring. `from` is the item the point is given in.
function circlesAt(root, from, x, y, level) {
    var found = []
    __collect(root, from, x, y, level, found)
    return found
}

// The topmost such circle that does not draw the zelbi excludedId (the one being
// dragged), or null.
function firstCircleAt(root, from, x, y, level, excludedId) {
    var found = circlesAt(root, from, x, y, level)
    for (var i = 0; i < found.length; ++i) {
        if (found[i].zelbiId !== excludedId)
            return found[i]
    }
    return null
}

function __collect(item, from, x, y, level, found) {
    var children = item ? item.children : []
    for (var i = children.length - 1; i >= 0; --i) {
        var child = children[i]
        if (!child.visible)
            continue
        if (child.type === "zelbi" && child.level === level) {
            if (isUnder(child, from, x, y))
                found.push(child)
            continue
        }
        if (child.pathLevel !== undefined && child.pathLevel > level)
            continue
        __collect(child, from, x, y, level, found)
    }
}
