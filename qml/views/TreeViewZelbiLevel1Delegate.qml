import QtQuick 2.12
import "../singletons"

// A child in the tree: its label and its own children's labels below it.
Column {
    id: level1

    property Item tree: null
    readonly property real labelMiddle: label.height / 2
    readonly property alias label: label

    // Shown while the zelbi passes the group filter or one of its children does.
    visible: model.visible || bzxFile.anyVisibleChildren(model.zelbiId)
    spacing: 0

    TreeViewZelbi {
        id: label
        dataSource: model
        level: 1
        tree: level1.tree
    }

    TreeViewChildList {
        parentZelbiId: model.zelbiId
        delegate: TreeViewZelbi {
            dataSource: model
            level: 2
            tree: level1.tree
            visible: model.visible
            readonly property real labelMiddle: height / 2
        }
    }
}
