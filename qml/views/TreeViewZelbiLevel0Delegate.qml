import QtQuick 2.12
import "../singletons"

// A top-level zelbi in the tree: its label and the tree of its children below it.
Column {
    id: level0

    property Item tree: null
    readonly property alias label: label

    visible: model.visible || bzxFile.anyVisibleChildren(model.zelbiId)
    spacing: 0

    TreeViewZelbi {
        id: label
        dataSource: model
        level: 0
        tree: level0.tree
    }

    TreeViewChildList {
        parentZelbiId: model.zelbiId
        delegate: TreeViewZelbiLevel1Delegate {
            tree: level0.tree
        }
    }
}
