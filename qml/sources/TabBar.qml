import QtQuick 2.12
import QtQuick.Controls 1.4
import "../singletons"

// The tabs of the recently used sources, the toggle of the full list and the new-source
// button. With no tabs a click anywhere offers the ways to add a source.
Rectangle {
    id: bar

    // SourceTabsState
    property var tabs: null
    property alias listShown: listToggle.checked
    readonly property alias newSourceMenu: newSource
    readonly property alias tabMenu: tabMenu
    readonly property alias removeQuestion: removeQuestion
    readonly property int tabCount: repeater.count

    color: ApplicationStyle.bar_background_color

    function tabAt(index) {
        return repeater.itemAt(index)
    }

    function requestRemove(sourceId, title) {
        removeQuestion.ask(sourceId, title)
    }

    IconButton {
        id: listToggle
        anchors.left: parent.left
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        glyph: "\u2630"
        tooltip: qsTr("Toggle All Sources List")
        checkable: true
    }

    Item {
        id: tabArea
        anchors.left: listToggle.right
        anchors.right: addButton.left
        anchors.top: parent.top
        anchors.bottom: parent.bottom

        Row {
            anchors.fill: parent
            Repeater {
                id: repeater
                model: bar.tabs ? bar.tabs.currentIds : []
                delegate: SourceTab {
                    width: tabArea.width / Math.max(1, repeater.count)
                    height: tabArea.height
                    sourceId: modelData
                    selected: bar.tabs !== null && bar.tabs.selectedId === modelData
                    onActivated: {
                        if (!selected)
                            bar.tabs.switchToSource(sourceId, bar.tabs.selectedId)
                    }
                    onMenuRequested: {
                        tabMenu.sourceId = sourceId
                        tabMenu.sourceTitle = title
                        tabMenu.popup()
                    }
                }
            }
        }

        Text {
            anchors.fill: parent
            anchors.rightMargin: Units.dp(6)
            visible: repeater.count === 0
            text: qsTr("Click to Add Source >")
            horizontalAlignment: Text.AlignRight
            verticalAlignment: Text.AlignVCenter
            color: ApplicationStyle.default_text_color
            font.pixelSize: ApplicationStyle.label_font_size
        }
    }

    MouseArea {
        anchors.fill: parent
        visible: repeater.count === 0 && bzxFile.isOpened
        onClicked: newSource.popup()
    }

    IconButton {
        id: addButton
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        height: parent.height
        glyph: "+"
        tooltip: qsTr("Add a New Source")
        enabled: bzxFile.isOpened
        onClicked: newSource.popup()
    }

    NewSourceMenu {
        id: newSource
    }

    Menu {
        id: tabMenu
        property int sourceId: -1
        property string sourceTitle: ""
        MenuItem {
            text: qsTr("Remove the Source")
            onTriggered: bar.requestRemove(tabMenu.sourceId, tabMenu.sourceTitle)
        }
    }

    RemoveSourceQuestion {
        id: removeQuestion
    }
}
