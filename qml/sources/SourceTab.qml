import QtQuick 2.12
import "../singletons"

// One tab: its source's title, elided in the middle, kept up to date with the source.
Rectangle {
    id: tab

    property int sourceId: -1
    property bool selected: false
    property string title: bzxFile.source(sourceId).title

    signal activated()
    signal menuRequested()

    color: selected ? ApplicationStyle.selected_tab : ApplicationStyle.not_selected_tab
    border.color: ApplicationStyle.bar_background_color

    Text {
        id: label
        anchors.fill: parent
        anchors.leftMargin: Units.dp(8)
        anchors.rightMargin: Units.dp(8)
        text: tab.title
        textFormat: Text.PlainText
        elide: Text.ElideMiddle
        verticalAlignment: Text.AlignVCenter
        horizontalAlignment: Text.AlignHCenter
        color: tab.selected ? ApplicationStyle.default_text_color : ApplicationStyle.dialog_text_color_alternative
        font.pixelSize: ApplicationStyle.label_font_size
        font.bold: tab.selected
    }

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.LeftButton | Qt.RightButton
        onClicked: {
            if (mouse.button === Qt.RightButton)
                tab.menuRequested()
            else
                tab.activated()
        }
    }

    function refreshTitle() {
        title = bzxFile.source(sourceId).title
    }

    Connections {
        target: bzxFile
        function onSourceTitleUpdated(sourceId, title) {
            if (sourceId === tab.sourceId)
                Qt.callLater(tab.refreshTitle)
        }
        function onSourcesChanged() { Qt.callLater(tab.refreshTitle) }
    }

    Connections {
        target: bzxFile.getSourceModel()
        function onModelUpdated(model) {
            if (model.sourceId === tab.sourceId)
                tab.title = model.title
        }
    }
}
