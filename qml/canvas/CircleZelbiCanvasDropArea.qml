import QtQuick 2.12
import "../singletons"
import "CircleZelbiCanvasMouseHelper.js" as Helper

// The drop tracker: follows circle drags (key "zelbi") and text drags (key "text") over
// the canvas, keeps the circles they are over at three levels, and makes the edit when
// the drag is dropped.
//
// It works without a pointer tracker too (the hierarchy and overlap views): then only
// top-level circles are targets. With one, it also looks into the open child rings, at
// once, since a drag must not wait for the rings to open.
//
// A drag source needs nothing but the attached Drag with one of the keys: text drags
// use TextDragItem.qml (see the comment there); a dropped item carries `type` ("text",
// "circle" or "reparent") and, for circles, `zelbiId`.
DropArea {
    // A project open only for reading takes no coding, moving or nesting.
    enabled: !bzxFile.readOnly
    id: tracker

    // The item whose children hold the top-level circles.
    property Item canvas: null
    property Item mouseTracker: null
    property Item newZelbiButton: null
    // Logical canvas: a point here divided by the scale is in canvas units; a child
    // dropped on empty canvas lands there only within these bounds.
    property real logicalScale: CentralManager.canvasBaseScale
    property real logicalWidth: CentralManager.canvasBaseWidth
    property real logicalHeight: CentralManager.canvasBaseHeight

    property Item level0: null
    property Item level1: null
    property Item level2: null
    property bool overNewZelbiButton: false
    property var dragSource: null
    // The deepest circle the drag is over. The dragged circle itself is never a target,
    // though it may be level0 or level1 while the drag is over its own ring.
    readonly property Item target: level2 ? level2 : (__isTarget(level1) ? level1 : (__isTarget(level0) ? level0 : null))
    readonly property bool __textSource: dragSource !== null && dragSource.type === "text"
    readonly property bool textDrag: containsDrag && __textSource
    readonly property bool circleDrag: containsDrag && dragSource !== null && !__textSource
    readonly property int draggedZelbiId: dragSource !== null && !__textSource ? dragSource.zelbiId : -1

    property ZelbiEdits edits: ZelbiEdits {}

    keys: ["zelbi", "text"]

    function clear() {
        level0 = null
        level1 = null
        level2 = null
        overNewZelbiButton = false
    }

    function __isTarget(circle) {
        return circle !== null && circle.zelbiId !== draggedZelbiId
    }

    function __under(item, x, y) {
        return item !== null && item.visible && Helper.isUnder(item, tracker, x, y)
    }

    function __underRing(ring, x, y) {
        return ring !== null && ring.visible && Helper.isUnderRing(ring, tracker, x, y)
    }

    function track(x, y) {
        if (__textSource && newZelbiButton && __under(newZelbiButton, x, y)) {
            clear()
            overNewZelbiButton = true
            return
        }
        overNewZelbiButton = false
        var excluded = draggedZelbiId
        var hit0 = Helper.firstCircleAt(canvas, tracker, x, y, 0, excluded)
        // Over the open ring of the dragged circle: its children are under the drag. A
        // dragged child keeps its own ring open the same way, as a circle of the ring of
        // its parent, so its children stay in view and are targets (which never take it).
        var own = mouseTracker ? mouseTracker.level0 : null
        var ownChild = mouseTracker && mouseTracker.level1 && mouseTracker.level1.zelbiId === excluded
                ? mouseTracker.level1 : null
        var overOwnChildren = ownChild !== null && __underRing(ownChild.childPath, x, y)
        if (!hit0 && own && (own.zelbiId === excluded && __underRing(own.childPath, x, y) || overOwnChildren))
            hit0 = own
        if (hit0) {
            if (hit0 !== level0) {
                level0 = hit0
                level1 = null
                level2 = null
            }
        } else if (level0 && !(mouseTracker && (__underRing(level0.childPath, x, y)
                                                || (level1 !== null && __underRing(level1.childPath, x, y))))) {
            // Off the circle and its rings. A child's own ring reaches beyond its parent's,
            // and its children there stay targets, as they do for the pointer.
            clear()
        }
        if (!level0 || !mouseTracker)
            return
        var hit1 = Helper.firstCircleAt(level0.childPath, tracker, x, y, 1, excluded)
        if (!hit1 && overOwnChildren && level0 === own)
            hit1 = ownChild
        if (hit1) {
            if (hit1 !== level1) {
                level1 = hit1
                level2 = null
            }
        } else if (level1 && !__underRing(level1.childPath, x, y)) {
            level1 = null
            level2 = null
        }
        if (level1)
            level2 = Helper.firstCircleAt(level1.childPath, tracker, x, y, 2, excluded)
    }

    // Whether the dragged circle may become a child of the zelbi.
    function mayTake(zelbiId) {
        return circleDrag && zelbiId !== draggedZelbiId && bzxFile.canReparent(draggedZelbiId, zelbiId)
    }

    function __drop(source, x, y) {
        if (source.type === "text") {
            if (overNewZelbiButton)
                edits.codeSpanIntoNewZelbi(source)
            else if (target)
                edits.codeSpan(source, target.zelbiId)
            return
        }
        if (target) {
            // Taken or refused, the circle is done with: its release must not move it.
            source.dropped = true
            if (target.zelbiId !== source.parentZelbiId)
                edits.nest(source.zelbiId, target.zelbiId)
            return
        }
        if (source.type === "reparent" && canvas) {
            var centre = canvas.mapFromItem(tracker, x, y)
            var cx = centre.x / logicalScale
            var cy = centre.y / logicalScale
            source.dropped = true
            if (cx >= 0 && cy >= 0 && cx <= logicalWidth && cy <= logicalHeight)
                edits.place(source.zelbiId, cx, cy, true)
        }
    }

    onEntered: {
        dragSource = drag.source
        track(drag.x, drag.y)
    }
    onPositionChanged: track(drag.x, drag.y)
    onExited: {
        clear()
        dragSource = null
    }
    onDropped: {
        var source = drop.source
        if (source)
            __drop(source, drop.x, drop.y)
        drop.accept()
        clear()
        dragSource = null
    }
}
