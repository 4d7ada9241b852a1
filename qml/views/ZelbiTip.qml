import QtQuick 2.12
import "../canvas"

// The canvas's zelbi tool tip for the views: it comes up `delay` ms after the pointer
// rests on a circle or label, stays away while that one's menu is open, and goes at once
// when the pointer leaves.
GeneralZelbiToolTip {
    id: tip

    property int delay: 2000
    // The circle or label the pointer rests on: zelbiId, zelbiTitle, description,
    // zelbiColor and showContextMenu.
    property Item target: null

    // The pointer is at (px, py) of the item, or at its centre when no point is given.
    function follow(item, inside, px, py) {
        if (!inside) {
            if (target === item)
                hide()
            return
        }
        if (target !== item)
            shown = false
        target = item
        var point = area.mapFromItem(item, px === undefined ? item.width / 2 : px,
                                     py === undefined ? item.height / 2 : py)
        pointerX = point.x
        pointerY = point.y
        if (!shown)
            timer.restart()
    }

    function hide() {
        timer.stop()
        target = null
        shown = false
    }

    Timer {
        id: timer
        interval: tip.delay
        onTriggered: {
            var item = tip.target
            if (!item || item.showContextMenu)
                return
            tip.zelbiId = item.zelbiId
            tip.title = item.zelbiTitle
            tip.description = item.description
            tip.zelbiColor = item.zelbiColor
            tip.shown = true
        }
    }

    Connections {
        target: tip.target
        ignoreUnknownSignals: true
        function onShowContextMenuChanged() {
            if (tip.target && tip.target.showContextMenu)
                tip.shown = false
        }
    }
}
