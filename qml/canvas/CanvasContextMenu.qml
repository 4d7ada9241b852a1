import QtQuick 2.12

// The menu of empty canvas: a new zelbi where the user clicked.
PopupMenu {
    id: menu

    property ZelbiEdits edits: null
    // The logical point the menu was opened for.
    property real logicalX: 0
    property real logicalY: 0

    function openAt(x, y, px, py) {
        logicalX = x
        logicalY = y
        popup(px, py)
    }

    function addZelbiHere() {
        edits.addZelbiAt(logicalX, logicalY)
        edits.showPropertiesOfNewest()
    }

    PopupMenuItem {
        objectName: "addZelbiHere"
        text: "Add Zelbi Here"
        enabled: !bzxFile.readOnly
        onTriggered: menu.addZelbiHere()
    }
}
