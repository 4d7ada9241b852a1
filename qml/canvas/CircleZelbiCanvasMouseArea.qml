import QtQuick 2.12
import "../singletons"
import "CircleZelbiCanvasMouseHelper.js" as Helper

// The pointer tracker over the whole canvas: keeps the circles under the pointer at three
// levels, opens a circle's ring once the pointer has rested on it, and turns presses,
// double clicks and right clicks on circles into drags, views and menus.
MouseArea {
    id: tracker

    // The item whose children hold the top-level circles.
    property Item canvas: null
    property Item dropTracker: null
    property Component reparentItem: Component { ReparentDragItem {} }

    property Item level0: null
    property Item level1: null
    property Item level2: null
    // The top-level circle whose ring is open: the pointer has rested on it long enough.
    property Item expandedLevel0: null
    property double __enteredAt: 0
    readonly property int openDelay: 500
    // The deepest circle the pointer is on: what a click or a drag acts upon.
    readonly property Item current: level2 ? level2 : (level1 ? level1 : level0)
    readonly property Item draggedItem: drag.active ? drag.target : null
    property Item __copy: null

    // A right click asks for a menu: on a circle, at its centre; elsewhere, at the logical
    // point under the pointer.
    signal circleMenuRequested(Item circle)
    signal canvasMenuRequested(real x, real y)

    hoverEnabled: true
    acceptedButtons: Qt.LeftButton | Qt.RightButton
    // The circle stays under the pointer from the first pixel of the drag.
    drag.smoothed: false

    function clear() {
        level0 = null
        level1 = null
        level2 = null
        expandedLevel0 = null
        openTimer.stop()
    }

    function __under(item, x, y) {
        return item !== null && item.visible && Helper.isUnder(item, tracker, x, y)
    }

    function __busy() {
        return drag.active || (current !== null && current.showContextMenu)
                || (dropTracker !== null && dropTracker.containsDrag)
    }

    function track(x, y) {
        var hit0 = Helper.firstCircleAt(canvas, tracker, x, y, 0, -1)
        if (hit0 && hit0 !== level0) {
            level0 = hit0
            level1 = null
            level2 = null
            expandedLevel0 = null
            __enteredAt = Date.now()
            openTimer.restart()
            return
        }
        if (!level0)
            return
        if (!level1 && Date.now() - __enteredAt >= openDelay) {
            expandedLevel0 = level0
            level1 = Helper.firstCircleAt(level0.childPath, tracker, x, y, 1, -1)
            if (level1)
                return
        }
        if (level1 && !level2) {
            level2 = Helper.firstCircleAt(level1.childPath, tracker, x, y, 2, -1)
            if (level2)
                return
        }
        if (level2) {
            if (__under(level2, x, y))
                return
            level2 = null
        }
        if (level1 && !__under(level1, x, y) && !__under(level1.childPath, x, y))
            level1 = null
        if (!level1 && !__under(level0, x, y) && !__under(level0.childPath, x, y))
            clear()
    }

    // The circle a press at the point acts upon: the deepest tracked one under it.
    function __circleAt(x, y) {
        var candidates = [level2, level1, level0]
        for (var i = 0; i < candidates.length; ++i) {
            if (__under(candidates[i], x, y))
                return candidates[i]
        }
        return null
    }

    function __startDrag(circle, x, y) {
        if (circle.level === 0) {
            drag.target = circle
            return
        }
        __copy = reparentItem.createObject(tracker, { dataSource: circle.dataSource })
        __copy.x = x - __copy.width / 2
        __copy.y = y - __copy.height / 2
        drag.target = __copy
    }

    function __endDrag() {
        drag.target = null
        if (__copy) {
            __copy.destroy()
            __copy = null
        }
    }

    // A top-level circle let go on the canvas: its slot in the manual order, or its new
    // stored position.
    function __released(circle) {
        var scale = CentralManager.canvasBaseScale
        var cx = (circle.x + circle.scaledR) / scale
        var cy = (circle.y + circle.scaledR) / scale
        if (CentralManager.autoArrangeZelbis) {
            if (CentralManager.zelbisOrderField === 0)
                CentralManager.rearrangeInManualSortRequested(circle.zelbiId, Math.round(cx), Math.round(cy))
            return
        }
        if (cx >= 0 && cy >= 0 && cx <= canvas.width / scale && cy <= canvas.height / scale)
            dropTracker.edits.place(circle.zelbiId, cx, cy, false)
    }

    onPositionChanged: {
        if (!__busy())
            track(mouse.x, mouse.y)
    }
    onEntered: {
        if (!__busy())
            track(mouseX, mouseY)
    }
    onExited: {
        if (!__busy())
            clear()
    }

    onPressed: {
        if (!__busy())
            track(mouse.x, mouse.y)
        if (mouse.button !== Qt.LeftButton || mouse.modifiers !== Qt.NoModifier)
            return
        var circle = __circleAt(mouse.x, mouse.y)
        if (circle)
            __startDrag(circle, mouse.x, mouse.y)
    }

    onPressAndHold: {
        if (!drag.active)
            __endDrag()
    }

    onReleased: {
        var item = drag.target
        if (item && drag.active) {
            item.Drag.drop()
            if (item.type === "zelbi" && !item.dropped)
                __released(item)
        }
        if (item)
            item.dropped = false
        __endDrag()
        track(mouse.x, mouse.y)
    }

    onDoubleClicked: {
        var circle = __circleAt(mouse.x, mouse.y)
        if (circle && mouse.button === Qt.LeftButton)
            CentralManager.showHierarchyViewForZelbi = circle.zelbiId
    }

    onClicked: {
        if (mouse.button !== Qt.RightButton)
            return
        var circle = __circleAt(mouse.x, mouse.y)
        if (circle) {
            circleMenuRequested(circle)
        } else {
            var p = canvas.mapFromItem(tracker, mouse.x, mouse.y)
            canvasMenuRequested(p.x / CentralManager.canvasBaseScale, p.y / CentralManager.canvasBaseScale)
        }
    }

    // The ring opens after the pointer has rested, even if it does not move again.
    Timer {
        id: openTimer
        interval: tracker.openDelay
        onTriggered: {
            if (tracker.level0)
                tracker.expandedLevel0 = tracker.level0
        }
    }
}
