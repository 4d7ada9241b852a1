import QtQuick 2.12
import "../singletons"

// What can be done with one zelbi from its circle.
PopupMenu {
    id: menu

    property Item circle: null
    readonly property int zelbiId: circle ? circle.zelbiId : -1

    // Opens at the circle's centre; the circle knows, so its tool tip stays away.
    function openFor(target) {
        circle = target
        circle.showContextMenu = true
        var centre = parent.mapFromItem(target, target.width / 2, target.height / 2)
        popup(centre.x, centre.y)
    }

    onClosed: {
        if (circle)
            circle.showContextMenu = false
    }

    PopupMenuItem {
        objectName: "overview"
        text: "Overview"
        onTriggered: CentralManager.showHierarchyViewForZelbi = menu.zelbiId
    }
    PopupMenuItem {
        objectName: "overlap"
        text: "Overlap"
        onTriggered: CentralManager.showOverlapViewForZelbiId = menu.zelbiId
    }
    PopupMenuSeparator {}
    PopupMenuItem {
        objectName: "edit"
        text: "Edit"
        enabled: !bzxFile.readOnly
        onTriggered: CentralManager.showPreferencesDialogForZelbi = menu.zelbiId
    }
    PopupMenuSeparator {}
    PopupMenuItem {
        objectName: "merge"
        text: "Merge"
        enabled: !bzxFile.readOnly
        onTriggered: CentralManager.showMergeDialogForZelbiId = menu.zelbiId
    }
    PopupMenuItem {
        objectName: "duplicate"
        text: "Duplicate"
        enabled: !bzxFile.readOnly
        onTriggered: undoManager.duplicateZelbi(menu.zelbiId)
    }
    PopupMenuSeparator {}
    // Undo brings it back, so no question is asked.
    PopupMenuItem {
        objectName: "delete"
        text: "Delete"
        enabled: !bzxFile.readOnly
        onTriggered: undoManager.deleteZelbi(menu.zelbiId)
    }
}
