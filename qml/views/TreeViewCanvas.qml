import QtQuick 2.12
import "../singletons"
import "../canvas"

// The zelbis as an indented tree of coloured labels instead of circles. The top-level
// labels flow down in columns that wrap at twice the canvas area's height; the view grows
// with them, so the scroll view around it shows all.
Item {
    id: treeCanvas

    // The canvas area the tree is shown in: the scroll view's, when the tree is inside
    // one (its viewport lacks the scroll bars), else the parent's. Never the content's
    // own size, which follows the tree.
    property real areaWidth: __flickable ? __flickable.width + __scrollBar : (parent ? parent.width : 0)
    property real areaHeight: __flickable ? __flickable.height + __scrollBar : (parent ? parent.height : 0)
    readonly property real __scrollBar: ApplicationStyle.scroll_bar_size
    readonly property Item __flickable: {
        for (var item = parent; item; item = item.parent) {
            if (item.contentHeight !== undefined && item.flick !== undefined)
                return item
        }
        return null
    }
    readonly property real margin: Units.dp(20)
    readonly property alias tooltip: tip
    readonly property alias menu: menu
    readonly property alias edits: edits
    readonly property int count: labels.count

    function labelAt(index) {
        var delegate = labels.itemAt(index)
        return delegate ? delegate.label : null
    }

    function openMenu(label) {
        tip.hide()
        menu.openFor(label)
    }

    implicitWidth: Math.max(areaWidth - __scrollBar, flow.childrenRect.width + 2 * margin)
    implicitHeight: Math.max(areaHeight - __scrollBar, flow.childrenRect.height + 2 * margin)
    width: implicitWidth
    height: implicitHeight

    ZelbisModel {
        id: zelbis
    }

    ZelbiEdits {
        id: edits
    }

    Flow {
        id: flow
        x: treeCanvas.margin
        y: treeCanvas.margin
        width: treeCanvas.areaWidth - Units.dp(40) - treeCanvas.__scrollBar
        height: 2 * treeCanvas.areaHeight
        flow: Flow.TopToBottom
        spacing: Units.dp(2)

        Repeater {
            id: labels
            model: zelbis
            TreeViewZelbiLevel0Delegate {
                tree: treeCanvas
            }
        }
    }

    ZelbiTip {
        id: tip
        area: treeCanvas
    }

    ZelbiContextMenu {
        id: menu
    }
}
