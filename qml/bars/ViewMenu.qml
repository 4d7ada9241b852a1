import QtQuick 2.12
import QtQuick.Controls 1.4
import Velkaro 1.4
import "../singletons"

// How the zelbis are shown: the order of the circles, the tree instead of circles, and
// the number of codings on each circle.
Menu {
    id: menu

    enabled: !CentralManager.showQueryScreen

    ArrangeMenuItem {
        text: qsTr("Default (No Auto Arrange)")
        sortType: ZelbiProxyModel.NoSort
        autoArrange: false
    }
    MenuSeparator {}
    ArrangeMenuItem {
        text: qsTr("Auto Arrange - Manual Order")
        sortType: ZelbiProxyModel.NoSort
        visible: !CentralManager.showAsTreeView
    }
    MenuSeparator {
        visible: !CentralManager.showAsTreeView
    }
    ArrangeMenuItem {
        text: qsTr("Arrange by Title - Ascending")
        sortType: ZelbiProxyModel.ByTitleAscending
    }
    ArrangeMenuItem {
        text: qsTr("Arrange by Title - Descending")
        sortType: ZelbiProxyModel.ByTitleDescending
    }
    ArrangeMenuItem {
        text: qsTr("Arrange by Last Created - Ascending")
        sortType: ZelbiProxyModel.ByTimestampAscending
    }
    ArrangeMenuItem {
        text: qsTr("Arrange by Last Created - Descending")
        sortType: ZelbiProxyModel.ByTimestampDescending
    }
    ArrangeMenuItem {
        text: qsTr("Arrange by Number of Quotes - Ascending")
        sortType: ZelbiProxyModel.ByNumberOfHighlightsAscending
    }
    ArrangeMenuItem {
        text: qsTr("Arrange by Number of Quotes - Descending")
        sortType: ZelbiProxyModel.ByNumberOfHighlightsDescending
    }
    MenuSeparator {}
    ExclusiveMenuItem {
        text: qsTr("Zelbis as Tree View")
        current: CentralManager.showAsTreeView
        enabled: !CentralManager.showingOverlapOrHierarchy
        onTriggered: CentralManager.showAsTreeView = !CentralManager.showAsTreeView
    }
    MenuSeparator {}
    ExclusiveMenuItem {
        text: qsTr("Show Number of Codings")
        current: CentralManager.showNumberOfCodingsInZelbis
        enabled: !CentralManager.showQueryScreen && !CentralManager.showAsTreeView
        onTriggered: CentralManager.showNumberOfCodingsInZelbis = !CentralManager.showNumberOfCodingsInZelbis
    }
}
