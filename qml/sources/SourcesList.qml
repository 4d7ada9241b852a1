import QtQuick 2.12
import QtQuick.Controls 1.4
import Velkaro 1.4
import "../singletons"

// The list of all sources, sliding down under the tab bar: filtered by title, ordered by
// one of the sort modes. Choosing a row makes its source current; losing the keyboard
// focus closes the list.
FocusScope {
    id: list

    property var tabs: null
    property bool shown: false
    readonly property alias sourcesModel: proxy
    readonly property alias filterField: filterField
    readonly property alias listView: view
    // The filter in force: the last text that was a valid regular expression.
    property string appliedFilter: ""

    signal removeRequested(int sourceId, string title)
    signal closeRequested()

    function applyFilter() {
        var text = filterField.text
        var expression
        try {
            expression = new RegExp(text, "i")
        } catch (invalid) {
            return
        }
        proxy.filterRegExp = expression
        appliedFilter = text
    }

    function indexOfSource(sourceId) {
        for (var i = 0; i < proxy.count; ++i) {
            if (proxy.get(i, "sourceId") === sourceId)
                return i
        }
        return -1
    }

    onShownChanged: {
        if (shown)
            forceActiveFocus()
    }

    onActiveFocusChanged: {
        if (!activeFocus && shown)
            closeRequested()
    }

    SourceProxyModel {
        id: proxy
        filterCaseSensitivity: Qt.CaseInsensitive
    }

    Timer {
        id: filterDelay
        interval: 500
        onTriggered: list.applyFilter()
    }

    Rectangle {
        anchors.fill: parent
        color: ApplicationStyle.main_color
        border.color: ApplicationStyle.border_color
    }

    Column {
        id: header
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: parent.top
        anchors.margins: Units.dp(8)
        spacing: Units.dp(6)

        Text {
            text: qsTr("All Sources")
            color: ApplicationStyle.default_text_color
            font.pixelSize: Units.dp(18)
            font.bold: true
        }

        Row {
            spacing: Units.dp(6)
            width: parent.width
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Order:")
                color: ApplicationStyle.dialog_text_color_alternative
                font.pixelSize: ApplicationStyle.label_font_size
            }
            ComboBox {
                id: order
                width: parent.width - x
                model: proxy.getSortModes()
                textRole: "value"
                onActivated: proxy.sortMode = model[index].key
                onHoveredChanged: CentralManager.actionHoverChanged(hovered, "",
                                                                     qsTr("Change sort order of the sources."))
            }
        }

        Row {
            spacing: Units.dp(6)
            width: parent.width
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: qsTr("Filter:")
                color: ApplicationStyle.dialog_text_color_alternative
                font.pixelSize: ApplicationStyle.label_font_size
            }
            TextField {
                id: filterField
                width: parent.width - x
                placeholderText: qsTr("Filter sources by title...")
                onTextChanged: filterDelay.restart()
                onActiveFocusChanged: {
                    if (!activeFocus && !list.activeFocus && list.shown)
                        list.closeRequested()
                }
            }
        }
    }

    ScrollView {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.top: header.bottom
        anchors.bottom: parent.bottom
        anchors.margins: Units.dp(8)
        style: ApplicationStyle.scrollViewStyle

        ListView {
            id: view
            clip: true
            model: proxy
            currentIndex: list.tabs ? list.indexOfSource(list.tabs.selectedId) : -1
            delegate: SourceListRow {
                width: view.width
                sourceId: model.sourceId
                title: model.title
                icon: model.icon
                author: model.author
                timestamp: model.timestamp
                percentageCoded: model.sourcePercentageCoded === undefined ? 0 : model.sourcePercentageCoded
                showPercentage: list.shown
                selected: ListView.isCurrentItem
                onChosen: {
                    if (list.tabs)
                        list.tabs.switchToSource(sourceId, list.tabs.selectedId)
                    list.closeRequested()
                }
                onRemoveRequested: list.removeRequested(sourceId, title)
            }
        }
    }

    Text {
        anchors.centerIn: parent
        visible: proxy.count === 0
        text: qsTr("No Sources to Display")
        color: ApplicationStyle.default_text_color
        font.pixelSize: Units.dp(16)
    }
}
