import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"

// Which query orders the results: the left one (the only one in single mode) or the right.
Menu {
    id: menu

    property bool sortByLeft: true
    readonly property bool sourceCurrent: CentralManager.currentSourceId > 0

    ExclusiveMenuItem {
        text: qsTr("Sort by Left Query")
        current: menu.sortByLeft
        enabled: menu.sourceCurrent
        onTriggered: menu.sortByLeft = true
    }
    ExclusiveMenuItem {
        text: qsTr("Sort by Right Query")
        current: !menu.sortByLeft
        visible: CentralManager.twoPaneQuery
        enabled: menu.sourceCurrent
        onTriggered: menu.sortByLeft = false
    }
}
