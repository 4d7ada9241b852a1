import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"

// The query screen's export: a report of the left (or only) query or of the right one.
Menu {
    id: menu

    property var queryScreen: null
    readonly property bool sourceCurrent: CentralManager.currentSourceId > 0

    MenuItem {
        text: qsTr("Left Query Report")
        enabled: menu.sourceCurrent && menu.queryScreen !== null
        onTriggered: menu.queryScreen.report(true)
    }
    MenuItem {
        text: qsTr("Right Query Report")
        visible: CentralManager.twoPaneQuery
        enabled: menu.sourceCurrent && menu.queryScreen !== null
        onTriggered: menu.queryScreen.report(false)
    }
}
