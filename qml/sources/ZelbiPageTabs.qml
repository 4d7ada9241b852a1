import QtQuick 2.12
import "../singletons"

// Beside a hierarchy view: the zelbis' quotes or their properties overview.
Row {
    id: tabs

    readonly property alias quotesTab: quotes
    readonly property alias propertiesTab: properties

    height: Units.dp(30)

    IconButton {
        id: quotes
        width: tabs.width / 2
        height: parent.height
        glyph: "\u201C"
        tooltip: qsTr("Toggle source view.")
        checked: !CentralManager.showMetadataForZelbi
        onClicked: CentralManager.showMetadataForZelbi = false
    }
    IconButton {
        id: properties
        width: tabs.width / 2
        height: parent.height
        glyph: "\u2139"
        tooltip: qsTr("Toggle source properties view.")
        checked: CentralManager.showMetadataForZelbi
        onClicked: CentralManager.showMetadataForZelbi = true
    }
}
