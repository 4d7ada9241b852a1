import QtQuick 2.12
import Velkaro 1.4
import "../singletons"

// The labels under one zelbi, indented, each joined to the parent's line by a short
// branch; the line ends at the middle of the last child.
Item {
    id: list

    property int parentZelbiId: -1
    property Component delegate: null
    readonly property real indent: Units.dp(15)
    readonly property real __lineX: indent / 2
    readonly property int count: children_.count

    width: column.width + indent
    height: column.height
    visible: children_.count > 0

    ZelbiProxyModel {
        id: childModel
        parentZelbiId: list.parentZelbiId
    }

    Column {
        id: column
        x: list.indent
        spacing: Units.dp(2)
        topPadding: Units.dp(2)

        Repeater {
            id: children_
            model: childModel
            delegate: list.delegate
        }
    }

    // Where the last shown child's label is, for the end of the line.
    readonly property real __lastMiddle: {
        var last = null
        for (var i = children_.count - 1; i >= 0 && column.height >= 0; --i) {
            var item = children_.itemAt(i)
            if (item && item.visible) {
                last = item
                break
            }
        }
        return last ? last.y + last.labelMiddle : 0
    }

    Rectangle {
        x: list.__lineX
        width: 1
        height: list.__lastMiddle
        color: "white"
        opacity: 0.5
    }

    Repeater {
        model: children_.count
        Rectangle {
            readonly property Item child: children_.itemAt(index)
            visible: child !== null && child.visible
            x: list.__lineX
            y: child ? child.y + child.labelMiddle : 0
            width: list.indent - list.__lineX
            height: 1
            color: "white"
            opacity: 0.5
        }
    }
}
