import QtQuick 2.12
import "../singletons"
import "../common"

// Carries a selected span of an answer over the window: onto a circle of the canvas, the
// new-zelbi button or the memo column. Drop areas find the drag item by its scene
// position, so it moves in the right column's coordinates, out over the canvas; the item
// itself is the canvas's text drag item.
Item {
    id: drag

    readonly property var dragItem: loader.item ? loader.item : fallback
    readonly property bool active: dragItem.Drag.active
    property bool __minimisedSearch: false

    anchors.fill: parent
    z: 1000

    // Starts a drag of [start, start + length) of an answer at the scene point (x, y).
    function begin(sceneX, sceneY, span) {
        var item = dragItem
        item.start = span.start
        item.length = span.length
        item.sourceId = span.sourceId
        item.questionId = span.questionId
        moveTo(sceneX, sceneY)
        item.visible = true
        item.opacity = 1
        item.Drag.active = true
        __minimisedSearch = CentralManager.showSearchPanel && !CentralManager.searchPanelMinimized
        if (__minimisedSearch)
            CentralManager.searchPanelMinimized = true
    }

    function moveTo(sceneX, sceneY) {
        var point = drag.mapFromItem(null, sceneX, sceneY)
        dragItem.x = point.x - dragItem.width / 2
        dragItem.y = point.y - dragItem.height / 2
    }

    // Drops the span where the pointer is and hides the item.
    function finish() {
        var item = dragItem
        if (item.Drag.active)
            item.Drag.drop()
        item.Drag.active = false
        item.visible = false
        if (__minimisedSearch)
            CentralManager.searchPanelMinimized = false
        __minimisedSearch = false
    }

    DocumentLoader {
        id: loader
        document: "canvas/TextDragItem.qml"
        onLoaded: item.visible = false
    }

    // Stands in for the canvas's drag item while that is not there.
    Rectangle {
        id: fallback
        property int start: 0
        property int length: 0
        property int sourceId: -1
        property int questionId: -1
        visible: false
        width: Units.dp(48)
        height: Units.dp(48)
        radius: width / 2
        color: ApplicationStyle.orrange_button_color
        opacity: 0.8
        Drag.keys: ["text"]
        Drag.hotSpot.x: width / 2
        Drag.hotSpot.y: height / 2
    }
}
